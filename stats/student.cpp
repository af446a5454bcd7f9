#include "stats/student.h"

#include <cmath>

#include "common/student.h"

namespace stats {

// Outside the domain PX-STATS shows a probability of 1, no evidence, where
// GRIDLORE's routine gives NaN for its callers to refuse first.
double StudentTTail(double t, std::int64_t df) {
    if (std::isnan(t) || df < 1) return 1.0;
    return common::studentTwoTail(t, df);
}

}  // namespace stats
