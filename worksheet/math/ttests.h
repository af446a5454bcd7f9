// TTEST, TINTerval, TWOSample and POOLed: t statistics of one and two
// samples.
#pragma once

#include <cstdint>
#include <span>

#include "worksheet/math/fault.h"

namespace worksheet::math {

struct Sample {
    std::int64_t n = 0;
    double mean = 0;
    double sd = 0;  // divisor n - 1; 0 for one value
    double se = 0;  // sd / sqrt(n)
};
Sample sampleOf(std::span<const double> x);

// The two-sided level P of a confidence given as a percentage above 1 or a
// fraction up to 1, turned into the one-sided P + (1 - P) / 2 that TQuantile
// takes; a negative result when the level is not in [0, 1).
double upperQuantileLevel(double confidence);

// One sample against mu. alternative is the whole part of VALUE2: 0 two
// sided, -1 less than, 1 greater than; any other value leaves the one-tailed
// p as it is.
struct OneSampleTest {
    Fault refusal = Fault::none;
    Sample sample;
    std::int64_t df = 0;
    double t = 0, p = 0;
};
OneSampleTest oneSampleTest(std::span<const double> x, double mu, std::int64_t alternative);

struct Interval {
    Fault refusal = Fault::none;
    Sample sample;
    std::int64_t df = 0;
    double t = 0, lower = 0, upper = 0;
};
Interval tInterval(std::span<const double> x, double confidence);

// Separate variances with Welch's degrees of freedom (truncated to a whole
// number), or a pooled variance with n1 + n2 - 2. A confidence of 0 means 95.
struct TwoSampleTest {
    Fault refusal = Fault::none;
    Sample first, second;
    double confidence = 0;  // as it is reported
    double se = 0;
    std::int64_t df = 0;
    double t = 0;     // (mean1 - mean2) / se
    double tc = 0;    // the quantile for the interval
    double p = 0;     // one-tailed
    double lower = 0, upper = 0;
};
TwoSampleTest twoSampleTest(std::span<const double> x, std::span<const double> y, double confidence, bool pooled);

}  // namespace worksheet::math
