#include "common/chisq.h"

namespace common {
double ChiSquareTail(double, int) { return 1.0; }  // placeholder
}  // namespace common
