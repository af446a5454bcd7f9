// The moments of one variable: count, sums, range, mean and the central sums
// of powers, each value counted as many times as its weight says. The kernel
// under the measures of PX-STATS and the column statistics of GRIDLORE.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace common {

struct Moments {
    std::int64_t cases = 0;  // values taken
    double weight = 0;       // their weights' sum: the n of the formulas
    // Sum of w x and of w x^2, compensated.
    double sum = 0, sumSquares = 0;
    double min = 0, max = 0;  // over the values taken; 0 when none
    double mean = 0;
    // Central sums of w (x - mean)^k for k = 2, 3, 4, taken about the mean so
    // that an offset such as 10^8 costs no digits; ss is never negative, and
    // all three are 0 when every value is equal.
    double ss = 0, s3 = 0, s4 = 0;

    bool empty() const { return cases == 0; }
    bool constant() const { return cases > 0 && max == min; }
};

// Takes no value out: NaN equals nothing.
inline constexpr double kTakeEvery = std::numeric_limits<double>::quiet_NaN();

// The values that differ from skip, each with the weight at its index (every
// weight 1 when weights is empty; a weight must be positive). A mean whose
// sum passes the range of a real while the values do not is taken by scaling
// each value first.
Moments moments(std::span<const double> values, std::span<const double> weights = {}, double skip = kTakeEvery);

}  // namespace common
