// Deterministic raw survey data generator for the benchmarks.
// Usage: gen_data RECORDS OUTPUT
// One record per line, 8 comma-joined small integer codes, CR LF, no header.
// The PRNG and the code tables are written out here so that the same
// arguments give byte-identical files with any compiler or library.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gen_common.h"

namespace {

// 256-entry lookup tables: one random byte picks a code, so one 64-bit
// draw serves all 8 fields of a record.
struct Table {
    unsigned char code[256];
};

Table make_table(const int* codes, const int* weights, int n) {
    Table t{};
    int total = 0;
    for (int i = 0; i < n; ++i) total += weights[i];
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        // Integer apportioning; the last code takes the rounding remainder.
        int end = (i == n - 1) ? 256 : pos + (weights[i] * 256 + total / 2) / total;
        if (end > 256) end = 256;
        for (; pos < end; ++pos) t.code[pos] = static_cast<unsigned char>(codes[i]);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    GenArgs args;
    if (int status = openGenArgs(argc, argv, args)) return status;
    const long long records = args.records;

    // Field 1: codes 1..9, skewed so the table is not flat.
    const int c1[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int w1[] = {30, 22, 18, 14, 12, 10, 8, 6, 4};
    const Table t1 = make_table(c1, w1, 9);

    // Field 2: codes 1..5; its mix shifts with field 1 so the cross table
    // has a real association (chi-square far from its df).
    const int c2[] = {1, 2, 3, 4, 5};
    Table t2[10];
    for (int a = 1; a <= 9; ++a) {
        const int w2[] = {10 + a, 14, 16, 14 - a / 2, 6 + 2 * (9 - a) / 3};
        t2[a] = make_table(c2, w2, 5);
    }

    // Field 3: codes 0..9, code 9 ("missing") about 5% of records.
    const int c3[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int w3[] = {5, 9, 14, 18, 16, 12, 9, 7, 5, 5};
    const Table t3 = make_table(c3, w3, 10);

    // Fields 4..8: codes 0..9, near uniform with a mild tilt.
    const int c4[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int w4[] = {9, 10, 11, 12, 11, 10, 10, 9, 9, 9};
    const Table t4 = make_table(c4, w4, 10);

    Rng rng{20240611};
    static char buf[1 << 20];
    const std::size_t flush_at = sizeof buf - 64;
    std::size_t n = 0;

    for (long long r = 0; r < records; ++r) {
        std::uint64_t x = rng.next();
        int f[8];
        f[0] = t1.code[x & 0xFF];
        f[1] = t2[f[0]].code[(x >> 8) & 0xFF];
        f[2] = t3.code[(x >> 16) & 0xFF];
        for (int i = 3; i < 8; ++i) f[i] = t4.code[(x >> (8 * i)) & 0xFF];
        for (int i = 0; i < 8; ++i) {
            buf[n++] = static_cast<char>('0' + f[i]);
            buf[n++] = (i == 7) ? '\r' : ',';
        }
        buf[n++] = '\n';
        if (n >= flush_at) {
            if (int status = writeGen(args, buf, n, false)) return status;
            n = 0;
        }
    }
    return writeGen(args, buf, n, true);
}
