// The worksheet's own Student t routines.
#pragma once

#include <cstdint>

namespace worksheet::math {

// P(T >= |t|) for Student's t with nu >= 1 whole degrees of freedom, by the
// exact finite series (Abramowitz and Stegun 26.7.3 and 26.7.4). Beyond a
// million degrees of freedom, where the series would need a term per two of
// them, the normal limit with its 1/nu correction takes over; it agrees with
// the series there to far more digits than are shown. nu < 1 and a NaN t
// give NaN: the callers refuse them first. An infinite t gives 0.
double TDistribution(double t, std::int64_t nu);

// The t value whose lower-tail probability is p, as a non-negative number:
// the approximation of Hastings for the normal quantile, widened for nu
// (TQuantile(0.975, 10) is about 2.2296, not the exact 2.2281). Defined for
// 0 < p < 1 and nu >= 1; NaN otherwise.
double TQuantile(double p, std::int64_t nu);

}  // namespace worksheet::math
