// Measures of one variable and the sums over valid pairs of two: pure
// computation over the value arrays, without loss of digits.
#pragma once

#include <cstdint>
#include <span>

namespace stats {

// One variable over its non-missing values (a value is missing when it
// equals the code exactly).
struct Measures {
    std::int64_t n = 0;
    double weight = 0;  // the n of the formulas: the weights' sum, else n
    // The raw sums the report prints; nothing below is derived from them.
    double sum = 0, sumSquares = 0;
    // Over the non-missing values only, from the first one on; 0 when n is 0.
    double min = 0, max = 0;
    double mean = 0;
    double variance = 0;      // population, divisor n
    double sdPopulation = 0;
    double varianceSample = 0;  // divisor n - 1; 0 unless hasSpread()
    double sdSample = 0;        // its root
    double stdError = 0;
    double skewness = 0, kurtosis = 0;  // 0 unless hasSpread()

    // Values so large that their powers pass the range of a real: the
    // figures would be infinities, so there is no report.
    bool overflow = false;

    bool empty() const { return n == 0; }
    // Every non-missing value equal: the report is replaced by a message.
    bool constant() const { return n > 0 && max == min; }
    // Enough values, not all equal, for the sample measures and the shape.
    bool hasSpread() const { return weight > 1 && sdSample > 0; }
};

// Each value counted as often as the weight at its index says (every weight 1
// when there are none).
Measures measure(std::span<const double> values, double missing, std::span<const double> weights = {});

// Sums over the cases where neither value is missing.
struct PairSums {
    std::int64_t n = 0;
    double weight = 0;  // the n of the formulas: the weights' sum, else n
    // Raw, for the report's lines.
    double sumX = 0, sumSquaresX = 0, sumY = 0, sumSquaresY = 0, sumXY = 0;
    double meanX = 0, meanY = 0;
    // Central sums: S_xx / n, S_yy / n and S_xy / n of the textbook formulas
    // (n Sxx - (Sx)^2 and so on), taken about the means so no digits cancel.
    double cxx = 0, cyy = 0, cxy = 0;
};

PairSums pairSums(std::span<const double> x, double missingX, std::span<const double> y, double missingY,
                  std::span<const double> weights = {});

}  // namespace stats
