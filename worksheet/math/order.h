// SORT and RANK of a column.
#pragma once

#include <span>
#include <vector>

namespace worksheet::math {

// The values in ascending order (a radix sort on the bit patterns: the same
// order as any comparison sort, in linear time).
std::vector<double> sortAscending(std::span<const double> x);

// The rank of each value in row order: its position among the sorted
// values, a run of equal values sharing the mean of its positions (4, 2, 4,
// 9 give 2.5, 1, 2.5, 4). One sort and one pass over it, never a search per
// value.
std::vector<double> rankAverage(std::span<const double> x);

}  // namespace worksheet::math
