#include "common/radix_sort.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace common {
namespace {

constexpr int kBits = 11;
constexpr int kPasses = (64 + kBits - 1) / kBits;
constexpr std::size_t kBuckets = std::size_t{1} << kBits;
// Below this the histograms would cost more than a comparison sort.
constexpr std::size_t kShortRun = 256;

template <class Payload>
void sortShort(std::span<std::uint64_t> keys, std::span<Payload> index) {
    if (index.empty()) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::pair<std::uint64_t, Payload> run[kShortRun];
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) run[i] = {keys[i], index[i]};
    std::sort(run, run + n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = run[i].first, index[i] = run[i].second;
}

using Counts = std::array<std::size_t, kBuckets>;

// How many keys have each value of each digit, all from one read.
template <class Item, class Key>
std::vector<Counts> digitCounts(std::span<const Item> items, Key&& key) {
    std::vector<Counts> counts(kPasses);  // value-initialised: all 0
    for (const Item& item : items) {
        const std::uint64_t k = key(item);
        for (int p = 0; p < kPasses; ++p) ++counts[static_cast<std::size_t>(p)][(k >> (p * kBits)) & (kBuckets - 1)];
    }
    return counts;
}

// Where each digit value's run starts.
Counts startsOf(const Counts& counts) {
    Counts starts;
    std::size_t at = 0;
    for (std::size_t d = 0; d < kBuckets; ++d) {
        starts[d] = at;
        at += counts[d];
    }
    return starts;
}

// Least significant digit first, 11 bits a pass, all histograms from one
// read; a digit every key shares is skipped. Each pass moves the keys (and
// the payload) into a second buffer and back, which is faster than sorting
// in place by far, at the cost of that buffer.
template <class Payload>
void sortKeys(std::span<std::uint64_t> keys, std::span<Payload> index) {
    const std::size_t n = keys.size();
    if (n < kShortRun) {
        sortShort(keys, index);
        return;
    }
    const auto counts = digitCounts(std::span<const std::uint64_t>(keys), [](std::uint64_t k) { return k; });

    std::vector<std::uint64_t> keyBuf(n);
    std::vector<Payload> indexBuf(index.size());
    std::span<std::uint64_t> from = keys, to = keyBuf;
    std::span<Payload> fromIndex = index, toIndex = indexBuf;
    for (int p = 0; p < kPasses; ++p) {
        const int shift = p * kBits;
        if (counts[static_cast<std::size_t>(p)][(from[0] >> shift) & (kBuckets - 1)] == n) continue;
        auto c = startsOf(counts[static_cast<std::size_t>(p)]);
        if (index.empty()) {
            for (std::size_t i = 0; i < n; ++i) to[c[(from[i] >> shift) & (kBuckets - 1)]++] = from[i];
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t slot = c[(from[i] >> shift) & (kBuckets - 1)]++;
                to[slot] = from[i];
                toIndex[slot] = fromIndex[i];
            }
            std::swap(fromIndex, toIndex);
        }
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in the buffers.
    if (from.data() != keys.data()) {
        std::copy(from.begin(), from.end(), keys.begin());
        if (!index.empty()) std::copy(fromIndex.begin(), fromIndex.end(), index.begin());
    }
}

// The same on records of a key and a value, the passes going back and forth
// between items and spare; returns the one that holds the result.
std::span<KeyedValue> sortItems(std::span<KeyedValue> items, std::span<KeyedValue> spare) {
    const std::size_t n = items.size();
    if (n < kShortRun) {
        std::sort(items.begin(), items.end());
        return items;
    }
    const auto counts = digitCounts(std::span<const KeyedValue>(items), [](const KeyedValue& i) { return i.key; });
    std::span<KeyedValue> from = items, to = spare.first(n);
    for (int p = 0; p < kPasses; ++p) {
        const int shift = p * kBits;
        if (counts[static_cast<std::size_t>(p)][(from[0].key >> shift) & (kBuckets - 1)] == n) continue;
        auto c = startsOf(counts[static_cast<std::size_t>(p)]);
        for (std::size_t i = 0; i < n; ++i) to[c[(from[i].key >> shift) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

}  // namespace

void radixSort(std::span<KeyedValue> items) {
    std::vector<KeyedValue> spare(items.size() < kShortRun ? 0 : items.size());
    const auto sorted = sortItems(items, spare);
    if (sorted.data() != items.data()) std::copy(sorted.begin(), sorted.end(), items.begin());
}
std::span<KeyedValue> radixSort(std::span<KeyedValue> items, std::span<KeyedValue> spare) { return sortItems(items, spare); }
void radixSort(std::span<std::uint64_t> keys, std::span<std::uint32_t> index) { sortKeys(keys, index); }
void radixSort(std::span<std::uint64_t> keys, std::span<double> carried) { sortKeys(keys, carried); }

}  // namespace common
