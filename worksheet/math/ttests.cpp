/*
 * Runs Student t tests and confidence intervals on one or two samples. Each routine first reduces
 * its data to size, mean, deviation and standard error, then refuses what cannot be tested, and
 * only after that divides by the standard error or asks for a quantile. A refusal returns the
 * result as filled so far, with the reason set in it.
 */
#include "worksheet/math/ttests.h"

#include <algorithm>
#include <cmath>

#include "common/moments.h"
#include "worksheet/math/student.h"

namespace worksheet::math {
Sample sampleOf(std::span<const double> x) {
    Sample s;
    const common::Moments k = common::moments(x);
    s.n = k.cases;
    if (k.empty()) return s;
    s.mean = k.mean;
    if (s.n >= 2) {
        s.sd = std::sqrt(k.ss / (k.weight - 1));
        s.se = s.sd / std::sqrt(k.weight);
    }
    return s;
}

// Values above 1 are percentages and the rest are fractions, so 95 and 0.95 both give 0.975, the
// level that leaves 2.5 percent in the upper tail. A plain 1 means the whole and yields -1, as
// does 100.
double upperQuantileLevel(double confidence) {
    const double p = confidence > 1 ? confidence / 100 : confidence;
    // Written as a negation so that a NaN is refused too.
    if (!(p >= 0 && p < 1)) return -1;
    return p + (1 - p) / 2;
}

OneSampleTest oneSampleTest(std::span<const double> x, double mu, std::int64_t alternative) {
    OneSampleTest r;
    r.sample = sampleOf(x);
    if (r.sample.n < 2) return r.refusal = Fault::tooFewValues, r;
    r.df = r.sample.n - 1;
    // This comes before the checks on the standard error, so a constant column whose mean equals
    // mu gets an answer instead of noVariation.
    if (r.sample.mean == mu) {
        // No difference to test, whatever the spread.
        r.t = 0;
        r.p = alternative == 0 ? 1 : 0.5;
        return r;
    }
    if (!std::isfinite(r.sample.se)) return r.refusal = Fault::valuesOutOfRange, r;
    if (!(r.sample.se > 0)) return r.refusal = Fault::noVariation, r;
    r.t = (r.sample.mean - mu) / r.sample.se;
    r.p = TDistribution(r.t, r.df);
    // TDistribution gives the tail beyond |t|. Two-sided doubles it; a one-sided alternative that
    // points away from the observed difference needs the rest. With mean 12, mu 10 and alternative
    // -1, a tail of 0.03 becomes 0.97.
    if (alternative == 0)
        r.p *= 2;
    else if ((alternative == -1 && mu < r.sample.mean) || (alternative == 1 && mu > r.sample.mean))
        r.p = 1 - r.p;
    return r;
}

Interval tInterval(std::span<const double> x, double confidence) {
    Interval r;
    r.sample = sampleOf(x);
    const double level = upperQuantileLevel(confidence);
    if (level < 0) return r.refusal = Fault::badConfidence, r;
    if (r.sample.n < 2) return r.refusal = Fault::tooFewValues, r;
    if (!std::isfinite(r.sample.se)) return r.refusal = Fault::valuesOutOfRange, r;
    r.df = r.sample.n - 1;
    r.t = TQuantile(level, r.df);
    // A standard error of 0 is not refused here: the interval then shrinks to the mean.
    const double h = r.t * r.sample.se;
    r.lower = r.sample.mean - h;
    r.upper = r.sample.mean + h;
    return r;
}

TwoSampleTest twoSampleTest(std::span<const double> x, std::span<const double> y, double confidence, bool pooled) {
    TwoSampleTest r;
    r.first = sampleOf(x);
    r.second = sampleOf(y);
    r.confidence = confidence == 0 ? 95 : confidence;
    const double level = upperQuantileLevel(r.confidence);
    if (level < 0) return r.refusal = Fault::badConfidence, r;
    if (r.first.n < 2 || r.second.n < 2) return r.refusal = Fault::tooFewValues, r;
    const double n1 = static_cast<double>(r.first.n), n2 = static_cast<double>(r.second.n);
    const double v1 = r.first.sd * r.first.sd / n1, v2 = r.second.sd * r.second.sd / n2;
    if (pooled) {
        const double sp = std::sqrt(((n1 - 1) * r.first.sd * r.first.sd + (n2 - 1) * r.second.sd * r.second.sd) /
                                    (n1 + n2 - 2));
        r.se = sp * std::sqrt(1 / n1 + 1 / n2);
        r.df = r.first.n + r.second.n - 2;
    } else {
        r.se = std::sqrt(v1 + v2);
        if (r.se > 0) {
            // Two samples of 10 with equal deviations give 4 v^2 / (2 v^2 / 9) = 18. The cap of
            // 9.0e15 keeps the conversion to a 64-bit integer in range.
            const double df = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1));
            // Welch's value is never below the smaller n - 1; rounding must
            // not push the truncation under 1.
            r.df = std::isfinite(df) && df >= 1 ? static_cast<std::int64_t>(std::min(df, 9.0e15)) : 1;
        }
    }
    // Finiteness is tested first, because a NaN would also fail the next test and be reported as
    // noVariation.
    if (!std::isfinite(r.se)) return r.refusal = Fault::valuesOutOfRange, r;
    if (!(r.se > 0)) return r.refusal = Fault::noVariation, r;
    const double diff = r.first.mean - r.second.mean;
    r.t = diff / r.se;
    r.tc = TQuantile(level, r.df);
    r.p = TDistribution(r.t, r.df);
    r.lower = diff - r.tc * r.se;
    r.upper = diff + r.tc * r.se;
    return r;
}

}  // namespace worksheet::math
