// The worksheet's own Student t routines.
#pragma once

#include <cstdint>

namespace worksheet::math {

// P(T >= |t|) for Student's t with nu >= 1 whole degrees of freedom: half
// of common::studentTwoTail (its series, and the normal limit beyond a
// million degrees of freedom). nu < 1 and a NaN t give NaN: the callers
// refuse them first. An infinite t gives 0.
double TDistribution(double t, std::int64_t nu);

// The t value whose lower-tail probability is p, as a non-negative number:
// the approximation of Hastings for the normal quantile, widened for nu
// (TQuantile(0.975, 10) is about 2.2296, not the exact 2.2281). Defined for
// 0 < p < 1 and nu >= 1; NaN otherwise.
double TQuantile(double p, std::int64_t nu);

}  // namespace worksheet::math
