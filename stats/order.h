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
    double modeCount = 0;  // cases, or the sum of their weights
};

// The sort's work copy, reused from one variable to the next: the values as
// keys whose unsigned order is the values' order.
using SortBuffer = std::vector<std::uint64_t>;

// Sorts the non-missing values into work and measures them; all zero when
// there is none. A radix sort: O(n) passes whatever the order or the ties.
OrderMeasures orderMeasures(std::span<const double> values, double missing, SortBuffer& work);

// The same with each value counted as often as its weight says: the rules
// applied to the cumulative weights, so that whole weights give the figures
// of the values written that many times. A value's weight must be positive.
OrderMeasures weightedOrderMeasures(std::span<const double> values, std::span<const double> weights, double missing);

// The measures of values already in ascending order.
OrderMeasures measureSorted(std::span<const double> sorted);

}  // namespace stats
