// Column arithmetic and the value-by-value functions, with every value
// outside a function's domain found before anything is written.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "worksheet/math/fault.h"

namespace worksheet::math {

// Either all values, or the first fault and its 1-based row.
struct Transformed {
    std::vector<double> values;
    Fault fault = Fault::none;
    std::size_t row = 0;
    bool ok() const { return fault == Fault::none; }
};

enum class Function { Absolute, SquareRoot, LogE, Exponent };
Transformed applyFunction(Function f, std::span<const double> x);

// Row by row a op b over the length of a (b at least as long). Raise takes a
// to the power b as exp(b ln a); where that logarithm does not exist the
// real power is taken when there is one (0 to a positive power is 0, 0 to
// the power 0 is 1, a negative number to a whole power keeps its sign rule).
enum class Operation { Add, Subtract, Multiply, Divide, Raise };
Transformed combine(Operation op, std::span<const double> a, std::span<const double> b);

// Each value rounded to d decimals, halves away from zero on its decimal
// value (2.675 becomes 2.68, as written). 0 <= d <= 8.
Transformed roundTo(std::span<const double> x, int d);

}  // namespace worksheet::math
