// Two-tailed probability of Student's t distribution.
#pragma once

#include <cstdint>

namespace stats {

// P(|T| >= t) for a whole number df >= 1 of degrees of freedom
// (common::studentTwoTail). Defined for t >= 0; a negative t is taken by its
// absolute value, and df < 1 gives 1 (no evidence), since no caller may rely
// on a value outside the domain.
double StudentTTail(double t, std::int64_t df);

}  // namespace stats
