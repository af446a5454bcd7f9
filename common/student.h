// Two-tailed probability of Student's t distribution: the kernel under the
// t routines of PX-STATS and GRIDLORE.
#pragma once

#include <cstdint>

namespace common {

// P(|T| >= |t|) for df >= 1 whole degrees of freedom, by the exact finite
// series (Abramowitz and Stegun 26.7.3 for odd, 26.7.4 for even df). Beyond a
// million degrees of freedom, where the series would need a term per two of
// them, the normal limit with its 1/df correction (26.7.8) takes over; it
// agrees with the series there to far more digits than are shown. A NaN t or
// df < 1 gives NaN (the callers decide what that means); an infinite t 0.
double studentTwoTail(double t, std::int64_t df);

}  // namespace common
