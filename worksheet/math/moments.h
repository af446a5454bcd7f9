// Sums of one column without loss of digits.
#pragma once

#include <span>

#include "common/sums.h"

namespace worksheet::math {

// The mean by a compensated sum; 0 for no values.
double stableMean(std::span<const double> x);

// Sum of squared deviations from the mean (n times the population
// variance), taken about the mean so that an offset such as 10^8 cancels
// before squaring; never negative.
double sumSquaredDeviations(std::span<const double> x, double mean);

// The plain sum, compensated (Neumaier), as SUM prints it.
using common::compensatedSum;

}  // namespace worksheet::math
