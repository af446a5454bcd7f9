// Median, quartiles and mode: measures of the sorted values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stats {

struct OrderMeasures {
    double median = 0;
    double firstQuartile = 0, thirdQuartile = 0;
    // The smallest of the most frequent values; none when no value occurs
    // twice.
    bool hasMode = false;
    double mode = 0;
    std::int64_t modeCount = 0;
};

// Fills work with the non-missing values in ascending order (its storage is
// reused from one variable to the next) and measures them; all zero when
// there is none.
OrderMeasures orderMeasures(std::span<const double> values, double missing, std::vector<double>& work);

// The measures of values already in ascending order.
OrderMeasures measureSorted(std::span<const double> sorted);

// The value at 1-based position p of the sorted values, between neighbours
// by p's fraction. Positions outside 1..n (the first quartile of fewer than
// three values, the third of two) take the nearest end.
double atPosition(std::span<const double> sorted, double p);

}  // namespace stats
