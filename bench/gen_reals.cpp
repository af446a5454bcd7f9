// Deterministic raw survey data of two real variables for the statistics
// benchmark. Usage: gen_reals RECORDS OUTPUT
// One record per line, "x,y" with two decimals each, CR LF, no header. X is
// skewed (an income-like figure), Y depends on X with noise; about 2 % of X
// and 3 % of Y hold the missing-value code -1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gen_common.h"

namespace {

// Hundredths as text: "-1.00" style, no locale, no rounding surprises.
char* put(char* p, long long hundredths) {
    if (hundredths < 0) {
        *p++ = '-';
        hundredths = -hundredths;
    }
    char digits[24];
    int n = 0;
    long long whole = hundredths / 100;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n) *p++ = digits[--n];
    *p++ = '.';
    *p++ = static_cast<char>('0' + hundredths / 10 % 10);
    *p++ = static_cast<char>('0' + hundredths % 10);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    GenArgs args;
    if (int status = openGenArgs(argc, argv, args)) return status;
    const long long records = args.records;
    Rng rng{20261222};
    static char buf[1 << 20];
    const std::size_t flush_at = sizeof buf - 64;
    std::size_t n = 0;
    for (long long r = 0; r < records; ++r) {
        const std::uint64_t a = rng.next(), b = rng.next();
        // X: sum of two uniforms squared gives a right skew, 0..2000.00.
        const long long u1 = static_cast<long long>(a & 0xFFFFF) % 100000, u2 = static_cast<long long>((a >> 20) & 0xFFFFF) % 100000;
        const long long s = u1 + u2;  // 0..199998
        long long x = s * s / 2000000;  // hundredths, 0..~20000 -> 0..200.00
        x = x * 10 + static_cast<long long>((a >> 40) % 10);
        // Y: 0.4 X plus noise of +-50.00.
        long long y = x * 2 / 5 + static_cast<long long>(b % 10001) - 5000;
        const bool missX = (b >> 20) % 100 < 2, missY = (b >> 30) % 100 < 3;
        char* p = buf + n;
        p = put(p, missX ? -100 : x);
        *p++ = ',';
        p = put(p, missY ? -100 : y);
        *p++ = '\r';
        *p++ = '\n';
        n = static_cast<std::size_t>(p - buf);
        if (n >= flush_at) {
            if (int status = writeGen(args, buf, n, false)) return status;
            n = 0;
        }
    }
    return writeGen(args, buf, n, true);
}
