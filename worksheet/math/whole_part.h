// The whole part of a typed value, as the commands read a count or a row.
#pragma once

#include <cmath>

namespace worksheet::math {

// Toward zero, held within +-2^53 so that any huge or infinite value still
// compares as huge; not a number gives 0.
inline long long wholePart(double value) {
    constexpr double limit = 9007199254740992.0;  // 2^53
    if (std::isnan(value)) return 0;
    if (value >= limit) return static_cast<long long>(limit);
    if (value <= -limit) return -static_cast<long long>(limit);
    return static_cast<long long>(std::trunc(value));
}

}  // namespace worksheet::math
