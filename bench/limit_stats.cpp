// Practical single-core speed limit for the measures of two real variables:
// the plain program a careful C programmer writes in an afternoon, used as
// the yardstick. Usage: limit_stats FILE FIELD_X FIELD_Y MISSING_X MISSING_Y
//   Fields are 1-based and split on ',', ';' or blanks; values read by strtod.
// Prints n, mean, median, quartiles, mode, variance, sd, skewness, kurtosis of
// each variable, then r, t and p, the regression line and Welch's t, df, p.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "limit_lines.h"

namespace {

bool is_sep(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// Field `want` of [p, e) by strtod, 0 when absent or not a number.
double field(const char* p, const char* e, int want) {
    while (p < e && *p == ' ') ++p;
    for (int f = 1; f < want; ++f) {
        while (p < e && !is_sep(*p)) ++p;
        if (p == e) return 0;
        ++p;
        while (p < e && *p == ' ') ++p;
    }
    char* end = nullptr;
    double v = std::strtod(p, &end);
    return end == p || end > e ? 0 : v;
}

struct One {
    long long n = 0;
    double mean = 0, var = 0, sd = 0, skew = 0, kurt = 0, median = 0, q1 = 0, q3 = 0, mode = 0;
    bool hasMode = false;
};

double at(const std::vector<double>& v, double p) {
    const std::size_t n = v.size();
    if (p <= 1) return v[0];
    if (p >= static_cast<double>(n)) return v[n - 1];
    const std::size_t k = static_cast<std::size_t>(p);
    return v[k - 1] + (v[k] - v[k - 1]) * (p - static_cast<double>(k));
}

One describe(const std::vector<double>& all, double missing, std::vector<double>& work) {
    One o;
    double sum = 0;
    for (double v : all)
        if (v != missing) ++o.n, sum += v;
    if (o.n < 2) return o;
    const double n = static_cast<double>(o.n);
    o.mean = sum / n;
    double s2 = 0, s3 = 0, s4 = 0;
    for (double v : all)
        if (v != missing) {
            const double d = v - o.mean, d2 = d * d;
            s2 += d2, s3 += d2 * d, s4 += d2 * d2;
        }
    o.var = s2 / n;
    const double ss = s2 / (n - 1);
    o.sd = std::sqrt(ss);
    o.skew = s3 / n / (ss * o.sd);
    o.kurt = s4 / n / (ss * ss) - 3;
    work.clear();
    for (double v : all)
        if (v != missing) work.push_back(v);
    std::sort(work.begin(), work.end());
    const std::size_t h = work.size() / 2;
    o.median = work.size() % 2 ? work[h] : (work[h - 1] + work[h]) / 2;
    o.q1 = at(work, (n + 1) / 4);
    o.q3 = at(work, (n + 1) / 4 * 3);
    long long run = 1, best = 0;
    for (std::size_t i = 1; i < work.size(); ++i) {
        if (work[i] == work[i - 1]) {
            if (++run > best) best = run, o.mode = work[i];
        } else {
            run = 1;
        }
    }
    o.hasMode = best > 0;
    return o;
}

// Two-tailed t probability by the finite series (Abramowitz and Stegun 26.7.3/4).
double tail(double t, long long df) {
    const double n = static_cast<double>(df), th = std::atan(t / std::sqrt(n));
    const double c2 = n / (n + t * t);
    double sum = 0;
    if (df > 1) {
        double term = df % 2 ? std::sqrt(c2) : 1;
        sum = term;
        for (long long k = df % 2 ? 3 : 2; k < df && term > 1e-300; k += 2) {
            term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
            sum += term;
        }
        sum *= std::sin(th);
    }
    if (df % 2) sum = (sum + th) * 0.63661977236758134;
    return 1 - sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FILE FIELD_X FIELD_Y MISSING_X MISSING_Y\n", argv[0]);
        return 2;
    }
    const int fx = std::atoi(argv[2]), fy = std::atoi(argv[3]);
    const double mx = std::atof(argv[4]), my = std::atof(argv[5]);
    std::vector<double> x, y;
    if (!limit::forEachLine(argv[1], [&](const char* p, const char* e) {
            if (e > p && e[-1] == '\r') --e;
            x.push_back(field(p, e, fx));
            y.push_back(field(p, e, fy));
        }))
        return 1;
    std::vector<double> work;
    const One a = describe(x, mx, work), b = describe(y, my, work);
    for (const One* o : {&a, &b})
        std::printf("n %lld mean %.3f median %.3f q1 %.3f q3 %.3f mode %s%.3f var %.3f sd %.3f skew %.3f kurt %.3f\n",
                    o->n, o->mean, o->median, o->q1, o->q3, o->hasMode ? "" : "none ", o->mode, o->var, o->sd,
                    o->skew, o->kurt);
    // Pairs, about their own means.
    long long np = 0;
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != mx && y[i] != my) ++np, sx += x[i], sy += y[i];
    const double mpx = sx / static_cast<double>(np), mpy = sy / static_cast<double>(np);
    double cxx = 0, cyy = 0, cxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != mx && y[i] != my) {
            const double u = x[i] - mpx, v = y[i] - mpy;
            cxx += u * u, cyy += v * v, cxy += u * v;
        }
    const double r = cxy / std::sqrt(cxx * cyy), t = r * std::sqrt((np - 2) / (1 - r * r));
    const double slope = cxy / cxx;
    std::printf("pairs %lld r %.4f t %.3f p %.4f a %.3f b %.3f\n", np, r, t, tail(std::fabs(t), np - 2),
                mpy - slope * mpx, slope);
    const double w = a.sd * a.sd / static_cast<double>(a.n), u = b.sd * b.sd / static_cast<double>(b.n);
    const double wt = std::fabs(a.mean - b.mean) / std::sqrt(u + w);
    const double df = (u + w) * (u + w) / (u * u / static_cast<double>(b.n - 1) + w * w / static_cast<double>(a.n - 1));
    std::printf("welch t %.3f df %.2f p %.4f\n", wt, df, tail(wt, static_cast<long long>(df + 0.5)));
    return 0;
}
