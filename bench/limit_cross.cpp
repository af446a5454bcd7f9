// Practical single-core speed limit for a two-way table: the plain loop a
// careful C programmer writes in an afternoon, used as the yardstick.
// Usage: limit_cross FILE FIELD_A FIELD_B [MISSING_A [MISSING_B]]
//   Fields are 1-based and split on ',', ';' or blanks; codes 0..20.
//   A record counts only when both fields hold a valid, non-missing code.
// Prints counts with row/column totals, expected counts, Pearson chi-square.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "limit_lines.h"

namespace {

constexpr int kMaxCode = 20;
constexpr int kCodes = kMaxCode + 1;

struct Counts {
    long long cell[kCodes][kCodes] = {};
    long long excluded = 0;  // blank, not a code, or user-missing
    long long records = 0;
};

bool is_sep(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// Value of one field starting at p: 0..20, or -1 when blank or not a code.
// Leaves p at the start of the next field (same separator rules as
// limit_freq: a run of blanks plus at most one ',' or ';' is one separator).
int take_field(const char*& p, const char* e) {
    int v = -1;
    if (p < e && !(*p == ',' || *p == ';')) {
        int n = 0;
        const char* q = p;
        while (q < e && *q >= '0' && *q <= '9' && n <= kMaxCode) n = n * 10 + (*q++ - '0');
        if (q > p && n <= kMaxCode && (q == e || is_sep(*q))) v = n;
    }
    while (p < e && !is_sep(*p)) ++p;
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    if (p < e && (*p == ',' || *p == ';')) {
        ++p;
        while (p < e && (*p == ' ' || *p == '\t')) ++p;
    }
    return v;
}

void count_line(const char* p, const char* e, int fa, int fb, int ma, int mb, Counts& c) {
    if (e > p && e[-1] == '\r') --e;
    ++c.records;
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    const int last = fa > fb ? fa : fb;
    int a = -1, b = -1;
    for (int f = 1; f <= last && p < e; ++f) {
        if (f == fa || f == fb) {
            int v = take_field(p, e);
            if (f == fa) a = v;
            if (f == fb) b = v;
        } else {
            take_field(p, e);
        }
    }
    if (a < 0 || b < 0 || a == ma || b == mb) {
        ++c.excluded;
        return;
    }
    ++c.cell[a][b];
}

bool count_file(const char* path, int fa, int fb, int ma, int mb, Counts& c) {
    return limit::forEachLine(path, [&](const char* p, const char* e) { count_line(p, e, fa, fb, ma, mb, c); });
}

// Upper regularized incomplete gamma Q(a, x), series or continued fraction
// depending on x; plenty for a chi-square p-value.
double gamma_q(double a, double x) {
    if (x <= 0) return 1.0;
    const double lg = std::lgamma(a);
    if (x < a + 1) {
        double sum = 1.0 / a, term = sum, ap = a;
        for (int i = 0; i < 1000; ++i) {
            ap += 1;
            term *= x / ap;
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        return 1.0 - sum * std::exp(-x + a * std::log(x) - lg);
    }
    const double tiny = 1e-300;
    double b = x + 1 - a, cc = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        cc = b + an / cc;
        if (std::fabs(cc) < tiny) cc = tiny;
        d = 1 / d;
        double del = d * cc;
        h *= del;
        if (std::fabs(del - 1) < 1e-15) break;
    }
    return std::exp(-x + a * std::log(x) - lg) * h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: %s FILE FIELD_A FIELD_B [MISSING_A [MISSING_B]]\n", argv[0]);
        return 2;
    }
    const int fa = std::atoi(argv[2]), fb = std::atoi(argv[3]);
    const int ma = argc > 4 ? std::atoi(argv[4]) : -1;
    const int mb = argc > 5 ? std::atoi(argv[5]) : -1;
    if (fa < 1 || fb < 1) {
        std::fprintf(stderr, "fields must be >= 1\n");
        return 2;
    }
    Counts c;
    if (!count_file(argv[1], fa, fb, ma, mb, c)) return 1;

    long long row[kCodes] = {}, col[kCodes] = {}, n = 0;
    for (int a = 0; a < kCodes; ++a)
        for (int b = 0; b < kCodes; ++b) {
            row[a] += c.cell[a][b];
            col[b] += c.cell[a][b];
            n += c.cell[a][b];
        }
    // Only codes that occur make rows and columns, as in any crosstab.
    int rows[kCodes], cols[kCodes], nr = 0, nc = 0;
    for (int v = 0; v < kCodes; ++v) {
        if (row[v]) rows[nr++] = v;
        if (col[v]) cols[nc++] = v;
    }

    std::printf("Field %d by field %d of %s\n", fa, fb, argv[1]);
    std::printf("Counts\n%6s", "");
    for (int j = 0; j < nc; ++j) std::printf(" %10d", cols[j]);
    std::printf(" %11s\n", "Total");
    for (int i = 0; i < nr; ++i) {
        std::printf("%6d", rows[i]);
        for (int j = 0; j < nc; ++j) std::printf(" %10lld", c.cell[rows[i]][cols[j]]);
        std::printf(" %11lld\n", row[rows[i]]);
    }
    std::printf("%6s", "Total");
    for (int j = 0; j < nc; ++j) std::printf(" %10lld", col[cols[j]]);
    std::printf(" %11lld\n", n);

    std::printf("Expected\n");
    double chi = 0;
    for (int i = 0; i < nr; ++i) {
        std::printf("%6d", rows[i]);
        for (int j = 0; j < nc; ++j) {
            const double e = static_cast<double>(row[rows[i]]) * col[cols[j]] / n;
            const double d = c.cell[rows[i]][cols[j]] - e;
            chi += d * d / e;
            std::printf(" %10.1f", e);
        }
        std::printf("\n");
    }
    const int df = (nr - 1) * (nc - 1);
    std::printf("Pearson chi-square %.3f  df %d", chi, df);
    if (df > 0) std::printf("  p %.4g", gamma_q(df / 2.0, chi / 2.0));
    std::printf("\nValid cases %lld  Excluded cases %lld  Records %lld\n", n, c.excluded,
                c.records);
    return 0;
}
