/*
 * Turns one engine's 64-bit output into reals and whole numbers.
 */
#include "worksheet/math/random.h"

#include <chrono>

namespace worksheet::math {

RandomSource::RandomSource()
    : engine_(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

double RandomSource::uniform() {
    // Dropping 11 bits leaves 53, which a double holds exactly.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

long long RandomSource::integer(long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(engine_);
}

}  // namespace worksheet::math
