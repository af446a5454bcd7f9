#include "worksheet/math/order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace worksheet::math {
namespace {

// Bit patterns that compare as unsigned integers in the order of the
// doubles: negatives have all bits flipped, positives the sign bit set.
std::uint64_t key(double v) {
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b >> 63) ? ~b : b | (std::uint64_t{1} << 63);
}
double value(std::uint64_t k) {
    return std::bit_cast<double>((k >> 63) ? k & ~(std::uint64_t{1} << 63) : ~k);
}

constexpr int kBits = 11;
constexpr int kPasses = (64 + kBits - 1) / kBits;
constexpr std::size_t kBuckets = std::size_t{1} << kBits;

// Least significant digit first; a digit all keys share is skipped. When
// index is given it is carried along, giving the sorting permutation.
void radixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* index) {
    const std::size_t n = keys.size();
    std::vector<std::array<std::size_t, kBuckets>> counts(kPasses);
    for (auto& c : counts) c.fill(0);
    for (std::uint64_t k : keys)
        for (int p = 0; p < kPasses; ++p) ++counts[static_cast<std::size_t>(p)][(k >> (p * kBits)) & (kBuckets - 1)];

    std::vector<std::uint64_t> keyBuf(n);
    std::vector<std::uint32_t> indexBuf(index ? n : 0);
    for (int p = 0; p < kPasses; ++p) {
        auto& c = counts[static_cast<std::size_t>(p)];
        const int shift = p * kBits;
        if (c[(keys[0] >> shift) & (kBuckets - 1)] == n) continue;
        std::size_t at = 0;
        for (auto& slot : c) {
            const std::size_t here = slot;
            slot = at;
            at += here;
        }
        if (index) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t to = c[(keys[i] >> shift) & (kBuckets - 1)]++;
                keyBuf[to] = keys[i];
                indexBuf[to] = (*index)[i];
            }
            index->swap(indexBuf);
        } else {
            for (std::size_t i = 0; i < n; ++i) keyBuf[c[(keys[i] >> shift) & (kBuckets - 1)]++] = keys[i];
        }
        keys.swap(keyBuf);
    }
}

}  // namespace

std::vector<double> sortAscending(std::span<const double> x) {
    std::vector<double> out(x.size());
    std::vector<std::uint64_t> keys(x.size());
    std::transform(x.begin(), x.end(), keys.begin(), key);
    // Short columns: the histograms would cost more than a comparison sort.
    if (keys.size() < 256)
        std::sort(keys.begin(), keys.end());
    else
        radixSort(keys, nullptr);
    std::transform(keys.begin(), keys.end(), out.begin(), value);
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
    std::transform(x.begin(), x.end(), keys.begin(), key);
    if (n < 256)
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    else
        radixSort(keys, &order);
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
