// Correlation and simple regression of two equal-length columns, shared by
// CORRelate, REGRess and PLOT.
#pragma once

#include <cstdint>
#include <span>

namespace worksheet::math {

// u is the first listed column, v the second; REGRess fits u = a + b v.
struct Correlation {
    std::int64_t n = 0;
    double meanU = 0, meanV = 0;
    // Central sums about the means (n times the textbook variances and
    // covariance), so that large offsets cancel before they are squared.
    double suu = 0, svv = 0, suv = 0;

    // r needs both columns to vary, the line only v.
    bool rDefined = false;
    bool lineDefined = false;
    // The correlation as the program reports it: reduced by 0.000001 so that
    // identical columns still give a finite t, and never below -0.999999,
    // the same margin on the other side.
    double r = 0;
    double a = 0, b = 0;

    // t of r with n - 2 degrees of freedom; needs rDefined and n > 2.
    bool tDefined = false;
    double t = 0;
    std::int64_t df = 0;
};

// Both spans must have the same length; n is that length.
Correlation correlate(std::span<const double> u, std::span<const double> v);

}  // namespace worksheet::math
