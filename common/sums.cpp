/*
 * Feeds a span through one compensated accumulator; an empty span gives 0.
 */
#include "common/sums.h"

namespace common {

double compensatedSum(std::span<const double> values) {
    CompensatedSum s;
    for (double v : values) s.add(v);
    return s.value();
}

}  // namespace common
