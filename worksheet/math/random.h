// The pseudo-random generator that IRANdom and URANdom share for the whole
// run: a 64-bit Mersenne Twister (std::mt19937_64), seeded from the clock
// unless a test gives the seed.
#pragma once

#include <cstdint>
#include <random>

namespace worksheet::math {

class RandomSource {
public:
    RandomSource();
    explicit RandomSource(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1): 53 random bits, so 1.0 itself never comes out.
    double uniform();
    // A whole number uniform over lo..hi; lo must not exceed hi.
    long long integer(long long lo, long long hi);

private:
    std::mt19937_64 engine_;
};

}  // namespace worksheet::math
