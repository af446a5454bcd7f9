// Practical single-core speed limit for a one-way frequency table: the plain
// loop a careful C programmer writes in an afternoon, used as the yardstick.
// Usage: limit_freq FILE FIELD [MISSING]
//   FIELD is 1-based; fields are split on ',', ';' or blanks.
//   MISSING is a user-missing code (optional).
// Prints value, count, percent, valid percent, cumulative percent.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "limit_lines.h"

namespace {

constexpr int kMaxCode = 20;

struct Counts {
    long long code[kMaxCode + 1] = {};
    long long blank = 0;   // field absent or empty: system missing
    long long other = 0;   // not a code 0..20
    long long records = 0;
};

bool is_sep(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// Finds field `want` (1-based) in [p, e) and classifies it.
// A run of blanks, optionally joined to one ',' or ';', is one separator,
// while two commas in a row delimit an empty field.
void count_line(const char* p, const char* e, int want, Counts& c) {
    if (e > p && e[-1] == '\r') --e;
    ++c.records;
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    for (int f = 1; f < want; ++f) {
        while (p < e && !is_sep(*p)) ++p;
        if (p == e) {
            ++c.blank;
            return;
        }
        while (p < e && (*p == ' ' || *p == '\t')) ++p;
        if (p < e && (*p == ',' || *p == ';')) {
            ++p;
            while (p < e && (*p == ' ' || *p == '\t')) ++p;
        }
    }
    if (p == e || *p == ',' || *p == ';') {
        ++c.blank;
        return;
    }
    int v = 0;
    const char* q = p;
    while (q < e && *q >= '0' && *q <= '9' && v <= kMaxCode) v = v * 10 + (*q++ - '0');
    if (q == p || v > kMaxCode || (q < e && !is_sep(*q))) {
        ++c.other;
        return;
    }
    ++c.code[v];
}

bool count_file(const char* path, int want, Counts& c) {
    return limit::forEachLine(path, [&](const char* p, const char* e) { count_line(p, e, want, c); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE FIELD [MISSING]\n", argv[0]);
        return 2;
    }
    int field = std::atoi(argv[2]);
    int missing = argc == 4 ? std::atoi(argv[3]) : -1;
    if (field < 1) {
        std::fprintf(stderr, "FIELD must be >= 1\n");
        return 2;
    }
    Counts c;
    if (!count_file(argv[1], field, c)) return 1;

    long long valid = 0;
    int lo = -1, hi = -1;
    for (int v = 0; v <= kMaxCode; ++v) {
        if (v == missing || c.code[v] == 0) continue;
        valid += c.code[v];
        if (lo < 0) lo = v;
        hi = v;
    }
    const long long nmiss = (missing >= 0 && missing <= kMaxCode) ? c.code[missing] : 0;
    const double total = static_cast<double>(c.records);
    auto pct = [](long long n, double of) { return of > 0 ? 100.0 * n / of : 0.0; };

    std::printf("Field %d of %s\n", field, argv[1]);
    std::printf("%8s %12s %8s %8s %8s\n", "Value", "Count", "Percent", "Valid", "Cum");
    long long cum = 0;
    for (int v = lo; lo >= 0 && v <= hi; ++v) {
        if (v == missing) continue;
        cum += c.code[v];
        std::printf("%8d %12lld %8.1f %8.1f %8.1f\n", v, c.code[v], pct(c.code[v], total),
                    pct(c.code[v], valid), pct(cum, valid));
    }
    if (missing >= 0)
        std::printf("%8d %12lld %8.1f %8s %8s  missing\n", missing, nmiss, pct(nmiss, total),
                    "", "");
    if (c.blank)
        std::printf("%8s %12lld %8.1f %8s %8s  missing\n", "blank", c.blank, pct(c.blank, total),
                    "", "");
    if (c.other)
        std::printf("%8s %12lld %8.1f %8s %8s  not 0..%d\n", "other", c.other,
                    pct(c.other, total), "", "", kMaxCode);
    std::printf("%8s %12lld %8.1f\n", "Total", c.records, total > 0 ? 100.0 : 0.0);
    std::printf("Valid cases %lld  Missing cases %lld\n", valid, c.records - valid);
    return 0;
}
