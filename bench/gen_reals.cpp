// Deterministic raw survey data of two real variables for the statistics
// benchmark. Usage: gen_reals RECORDS OUTPUT
// One record per line, "x,y" with two decimals each, CR LF, no header. X is
// skewed (an income-like figure), Y depends on X with noise; about 2 % of X
// and 3 % of Y hold the missing-value code -1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// splitmix64, written out so every machine makes the same file.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECORDS OUTPUT\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long long records = std::strtoll(argv[1], &end, 10);
    if (*end != '\0' || records < 0) {
        std::fprintf(stderr, "bad record count: %s\n", argv[1]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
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
            if (std::fwrite(buf, 1, n, out) != n) {
                std::perror(argv[2]);
                return 1;
            }
            n = 0;
        }
    }
    if ((n && std::fwrite(buf, 1, n, out) != n) || std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
