#include "common/chisq.h"

#include <cfloat>
#include <cmath>

namespace common {
namespace {

// ln(sqrt(pi)) to the seven decimals the routine has always used.
constexpr double kLnSqrtPi = 0.5723649;

// ln Gamma(a + 1) for a whole or half-integer a: the sum of ln a, ln(a - 1),
// ... down to 1 or 1/2, and Gamma(1/2) = sqrt(pi) for the half-integers. The
// loop costs a steps, so an absurd d.f. switches to Stirling's series, which
// agrees with the loop to the last digit long before that.
double lnGammaPlusOne(double a) {
    if (a > 1e6) {
        const double z = a + 1;
        return (z - 0.5) * std::log(z) - z + 0.91893853320467274 + 1 / (12 * z) - 1 / (360 * z * z * z);
    }
    double lnG = 0;
    double n = a;
    while (n > 0) {
        lnG += std::log(n);
        n -= 1;
    }
    if (n != 0) lnG += kLnSqrtPi;
    return lnG;
}

// Regularised upper incomplete gamma Q(a, x) for x > a by its continued
// fraction (modified Lentz), with the prefactor taken in logs: it stays
// accurate where the lower-tail series can no longer be formed, and
// underflows to 0 only where the tail itself is below the smallest double.
double upperTailFraction(double a, double x, double lnG) {
    constexpr double kTiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15) break;
    }
    const double lnGammaA = lnG - std::log(a);
    return std::exp(a * std::log(x) - x - lnGammaA + std::log(h));
}

}  // namespace

// The lower tail by the series P * sum(x^k / ((a+1)...(a+k))), and 1 minus it.
// The series is kept wherever it can be formed in doubles. It cannot once
// P = x^a e^-x / Gamma(a+1) is no longer a normal double: P then loses its
// digits (or is 0, which would report 1), and the sum it multiplies is near
// overflow. Past that point, with x > a, the tail comes from the continued
// fraction; with x <= a the lower tail is negligible and the result is 1.
//
// Outside the distribution's domain: chi <= 0 gives 1 (P(X >= 0) = 1), and
// df <= 0 is taken as the distribution concentrated at 0, so any chi > 0 gives
// 0. An infinite chi gives 0 and NaN stays NaN.
double ChiSquareTail(double chi, int df) {
    if (std::isnan(chi)) return chi;
    if (chi <= 0) return 1.0;
    if (df <= 0 || std::isinf(chi)) return 0.0;

    const double a = df * 0.5;
    const double x = chi * 0.5;
    const double lnG = lnGammaPlusOne(a);
    const double p = std::exp(a * std::log(x) - lnG - x);

    if (p >= DBL_MIN) {
        double term = 1, sum = 1, ap = a;
        do {
            ap += 1;
            term = term * x / ap;
            sum += term;
        } while (term / sum > 0.000001);
        const double q = sum * p;
        // Rounding may lift q a hair above 1; a probability stays >= 0.
        return q < 1 ? 1 - q : 0.0;
    }
    if (x <= a) return 1.0;
    return upperTailFraction(a, x, lnG);
}

}  // namespace common
