// Two-variable statistics: correlation, regression line, Welch's t of two
// means, and the group test.
#pragma once

#include <cstdint>
#include <span>

#include "stats/measures.h"

namespace stats {

// Why a figure has no value.
enum class Undefined {
    None,
    NoVariation,  // every value (of a pair, or a group) equal: nothing to divide by
    TooFewCases,  // too few pairs or cases for the degrees of freedom
    PerfectFit,   // |r| = 1: t is infinite
};

struct Correlation {
    Undefined rUndefined = Undefined::None;  // r itself
    Undefined tUndefined = Undefined::None;  // t and p
    double r = 0, t = 0, p = 0;
    std::int64_t df = 0;  // n_P - 2
};
Correlation correlate(const PairSums& s);

// y = a + b x, Y on X over the valid pairs.
struct Regression {
    bool defined = false;  // X varies among the valid pairs
    double a = 0, b = 0;
};
Regression regress(const PairSums& s);

// What Welch's test needs of each sample.
struct Sample {
    double n = 0;  // cases, or the sum of their weights
    double mean = 0;
    // Sample variance (divisor n - 1), not its root squared again: the
    // degrees of freedom must keep exact halves exact.
    double variance = 0;
};
inline Sample sampleOf(const Measures& m) { return {m.weight, m.mean, m.varianceSample}; }

struct MeanDifference {
    Undefined undefined = Undefined::None;
    double t = 0;   // |mean1 - mean2| / its standard error, never negative
    double df = 0;  // Welch-Satterthwaite, as shown
    std::int64_t dfUsed = 0;  // df to the nearest whole number, halves up
    double p = 0;
};
MeanDifference welch(const Sample& first, const Sample& second);
// The degrees of freedom handed to the tail: the nearest whole number, halves
// upward, and at least 1.
std::int64_t wholeDegrees(double df);

// Cases whose X lies in [min, max], both bounds included.
struct GroupRange {
    double min = 0, max = 0;
};

struct Group {
    double n = 0;  // cases, or the sum of their weights
    double mean = 0, variance = 0, sd = 0, stdError = 0;  // variance and after need n >= 2
};

struct GroupTest {
    Group first, second;
    MeanDifference difference;
};

// Y of the cases whose X falls in each range; a case with either value
// missing takes no part, as in every other figure of the module.
GroupTest groupTest(std::span<const double> x, double missingX, std::span<const double> y, double missingY,
                    GroupRange first, GroupRange second, std::span<const double> weights = {});

}  // namespace stats
