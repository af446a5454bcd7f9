// Median, quartiles and mode: measures of the sorted values.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/radix_sort.h"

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

// The sorts' work space, reused from one variable to the next so that its
// memory is taken, and its pages first touched, once.
class SortBuffer {
public:
    // The values as keys whose unsigned order is the values' order.
    std::vector<std::uint64_t> keys;
    // With weights: each key beside its weight, and the second array of the
    // sort's passes; n records of each, their contents left as they were.
    std::span<common::KeyedValue> items(std::size_t n) { return items_.take(n); }
    std::span<common::KeyedValue> spare(std::size_t n) { return spare_.take(n); }

private:
    struct Block {
        std::unique_ptr<common::KeyedValue[]> data;
        std::size_t size = 0;
        std::span<common::KeyedValue> take(std::size_t n) {
            if (n > size) data = std::make_unique_for_overwrite<common::KeyedValue[]>(n), size = n;
            return {data.get(), n};
        }
    };
    Block items_, spare_;
};

// Sorts the non-missing values into work and measures them; all zero when
// there is none. A radix sort: O(n) passes whatever the order or the ties.
OrderMeasures orderMeasures(std::span<const double> values, double missing, SortBuffer& work);

// The same with each value counted as often as its weight says: the rules
// applied to the cumulative weights, so that whole weights give the figures
// of the values written that many times. A value's weight must be positive.
// total is the n of the formulas, Measures::weight: the weights of the
// non-missing values summed, compensated, in the order given.
OrderMeasures weightedOrderMeasures(std::span<const double> values, std::span<const double> weights, double missing,
                                    double total, SortBuffer& work);

// The measures of values already in ascending order.
OrderMeasures measureSorted(std::span<const double> sorted);

}  // namespace stats
