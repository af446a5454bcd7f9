/*
 * Applies a function, an operation or a rounding to columns value by value, stopping at the first
 * value that has no usable result. The three public functions hand a per-row lambda to each, which
 * owns the loop, the overflow check and the all-or-nothing result. The helpers only have to report
 * domain faults, since an infinity or NaN they return is caught there.
 */
#include "worksheet/math/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/format.h"

namespace worksheet::math {
namespace {

struct Result {
    double value;
    Fault fault;
};

Result function(Function f, double x) {
    switch (f) {
        case Function::Absolute: return {std::fabs(x), Fault::none};
        case Function::SquareRoot:
            if (x < 0) return {0, Fault::negativeRoot};
            return {std::sqrt(x), Fault::none};
        case Function::LogE:
            // Written as a negation so that NaN is refused here too.
            if (!(x > 0)) return {0, Fault::logOfNonPositive};
            return {std::log(x), Fault::none};
        case Function::Exponent: return {std::exp(x), Fault::none};
    }
    return {0, Fault::none};
}

Result power(double x, double p) {
    // The logarithm exists only for x above 0; zero and negative bases are settled below.
    if (x > 0) return {std::exp(p * std::log(x)), Fault::none};
    if (x == 0) {
        if (p < 0) return {0, Fault::divisionByZero};
        return {p == 0 ? 1.0 : 0.0, Fault::none};
    }
    // A negative base has a real result only for whole powers: -2 to the 3 is -8, to the 0.5 it
    // has none.
    if (p != std::trunc(p)) return {0, Fault::noRealPower};
    return {std::pow(x, p), Fault::none};
}

Result operation(Operation op, double a, double b) {
    switch (op) {
        case Operation::Add: return {a + b, Fault::none};
        case Operation::Subtract: return {a - b, Fault::none};
        case Operation::Multiply: return {a * b, Fault::none};
        case Operation::Divide:
            if (b == 0) return {0, Fault::divisionByZero};
            return {a / b, Fault::none};
        case Operation::Raise: return power(a, b);
    }
    return {0, Fault::none};
}

template <class Each>
Transformed each(std::size_t n, Each&& at) {
    Transformed t;
    t.values.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Result r = at(i);
        // A domain fault already set is kept; this only adds overflow, such as 1e200 * 1e200.
        if (r.fault == Fault::none && !std::isfinite(r.value)) r.fault = Fault::resultOutOfRange;
        if (r.fault != Fault::none) {
            // Drops the rows already computed, so a caller never sees a partly filled column.
            t.values.clear();
            t.fault = r.fault;
            t.row = i + 1;
            return t;
        }
        t.values[i] = r.value;
    }
    return t;
}

}  // namespace

Transformed applyFunction(Function f, std::span<const double> x) {
    return each(x.size(), [&](std::size_t i) { return function(f, x[i]); });
}

Transformed combine(Operation op, std::span<const double> a, std::span<const double> b) {
    // Stopping at the shorter span keeps both reads in bounds.
    return each(std::min(a.size(), b.size()), [&](std::size_t i) { return operation(op, a[i], b[i]); });
}

Transformed roundTo(std::span<const double> x, int d) {
    return each(x.size(), [&](std::size_t i) -> Result {
        if (!std::isfinite(x[i])) return {x[i], Fault::resultOutOfRange};
        // The written form rounds on the decimal value; read it back.
        const std::string text = common::fixed(x[i], 0, d);
        return {std::strtod(text.c_str(), nullptr), Fault::none};
    });
}

}  // namespace worksheet::math
