/*
 * Computes the largest magnitude as 40 one bits times 2^(255 - 129 - 39) = 2^87.
 */
#include "worksheet/real6.h"

#include <bit>
#include <cmath>

namespace worksheet {

double maxReal6() { return std::ldexp(static_cast<double>(2 * detail::kFractionOne - 1), 255 - 129 - detail::kFractionBits); }

}  // namespace worksheet
