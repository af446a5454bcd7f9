// Practical single-core speed limit for the measures of two real variables:
// the plain program a careful C programmer writes in an afternoon, used as
// the yardstick. Usage: limit_stats FILE FIELD_X FIELD_Y MISSING_X MISSING_Y
//   One pass over the file; fields are 1-based and split on ',', ';' or
//   blanks; values read in place by std::from_chars. Median and quartiles by
//   nth_element, the mode by a hash count.
// Prints n, mean, median, quartiles, mode, variance, sd, skewness, kurtosis of
// each variable, then r, t and p, the regression line and Welch's t, df, p.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "limit_lines.h"

namespace {

bool is_sep(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// Field `want` of [p, e) by from_chars, 0 when absent or not a number.
double field(const char* p, const char* e, int want) {
    while (p < e && *p == ' ') ++p;
    for (int f = 1; f < want; ++f) {
        while (p < e && !is_sep(*p)) ++p;
        if (p == e) return 0;
        ++p;
        while (p < e && *p == ' ') ++p;
    }
    const char* f = p;
    while (f < e && !is_sep(*f)) ++f;
    double v = 0;
    const auto r = std::from_chars(p + (p < f && *p == '+'), f, v);
    return r.ec == std::errc() && r.ptr == f ? v : 0;
}

struct One {
    long long n = 0;
    double mean = 0, var = 0, sd = 0, skew = 0, kurt = 0, median = 0, q1 = 0, q3 = 0, mode = 0;
    bool hasMode = false;
};

// The k-th smallest (0-based) of work[from..], leaving the smaller ones
// before it: successive ranks in ascending order each cost one partial pass.
double rank(std::vector<double>& work, std::size_t& from, std::size_t k) {
    std::nth_element(work.begin() + static_cast<std::ptrdiff_t>(from), work.begin() + static_cast<std::ptrdiff_t>(k),
                     work.end());
    from = k;
    return work[k];
}

// The value at 1-based position p of the sorted values, interpolated; the
// positions asked for must not decrease.
double at(std::vector<double>& work, std::size_t& from, double p) {
    const std::size_t n = work.size();
    if (p <= 1) return rank(work, from, 0);
    if (p >= static_cast<double>(n)) return rank(work, from, n - 1);
    const std::size_t k = static_cast<std::size_t>(p);
    const double lo = rank(work, from, k - 1);
    const double frac = p - static_cast<double>(k);
    if (frac == 0) return lo;
    // The next value up is the smallest of those after it.
    const double hi = *std::min_element(work.begin() + static_cast<std::ptrdiff_t>(k), work.end());
    return lo + (hi - lo) * frac;
}

One describe(const std::vector<double>& all, double missing, std::vector<double>& work) {
    One o;
    double sum = 0;
    work.clear();
    for (double v : all)
        if (v != missing) ++o.n, sum += v, work.push_back(v);
    if (o.n < 2) return o;
    const double n = static_cast<double>(o.n);
    o.mean = sum / n;
    double s2 = 0, s3 = 0, s4 = 0;
    for (double v : work) {
        const double d = v - o.mean, d2 = d * d;
        s2 += d2, s3 += d2 * d, s4 += d2 * d2;
    }
    o.var = s2 / n;
    const double ss = s2 / (n - 1);
    o.sd = std::sqrt(ss);
    o.skew = s3 / n / (ss * o.sd);
    o.kurt = s4 / n / (ss * ss) - 3;
    // The mode: the smallest of the most frequent values.
    std::unordered_map<double, long long> counts;
    counts.reserve(work.size() / 8);
    for (double v : work) ++counts[v == 0 ? 0.0 : v];
    long long best = 1;
    for (const auto& [v, c] : counts)
        if (c > best || (c == best && best > 1 && v < o.mode)) best = c, o.mode = v;
    o.hasMode = best > 1;
    // Positions in ascending order: q1, median, q3.
    std::size_t from = 0;
    const std::size_t h = work.size() / 2;
    o.q1 = at(work, from, (n + 1) / 4);
    o.median = work.size() % 2 ? rank(work, from, h) : (rank(work, from, h - 1) + *std::min_element(work.begin() + static_cast<std::ptrdiff_t>(h), work.end())) / 2;
    o.q3 = at(work, from, (n + 1) / 4 * 3);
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
