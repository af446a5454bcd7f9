#include "worksheet/math/order.h"

#include <algorithm>
#include <cstdint>

#include "common/radix_sort.h"

namespace worksheet::math {
using common::keyValue;
using common::orderKey;

std::vector<double> sortAscending(std::span<const double> x) {
    std::vector<double> out(x.size());
    std::vector<std::uint64_t> keys(x.size());
    std::transform(x.begin(), x.end(), keys.begin(), orderKey);
    common::radixSort(keys);
    std::transform(keys.begin(), keys.end(), out.begin(), keyValue);
    return out;
}

std::vector<double> rankAverage(std::span<const double> x) {
    const std::size_t n = x.size();
    std::vector<double> rank(n);
    if (n == 0) return rank;
    // A column holds at most a million values; the index is 32 bits wide.
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint64_t> keys(n);
    std::transform(x.begin(), x.end(), keys.begin(), orderKey);
    common::radixSort(keys, order);
    // Runs of equal values (by value, so -0 and 0 are one run) in the sorted
    // order share the mean of their 1-based positions.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && x[order[j]] == x[order[i]]) ++j;
        const double r = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
        for (std::size_t k = i; k < j; ++k) rank[order[k]] = r;
        i = j;
    }
    return rank;
}

}  // namespace worksheet::math
