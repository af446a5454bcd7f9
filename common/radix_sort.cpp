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

// The arrays a sort moves: the keys alone, the keys and a payload beside
// them, or records that hold their key.
struct Keys {
    std::span<std::uint64_t> keys;
    std::size_t size() const { return keys.size(); }
    std::uint64_t key(std::size_t i) const { return keys[i]; }
    void move(std::size_t i, const Keys& to, std::size_t slot) const { to.keys[slot] = keys[i]; }
};
template <class Payload>
struct KeysAndPayload {
    std::span<std::uint64_t> keys;
    std::span<Payload> payload;
    std::size_t size() const { return keys.size(); }
    std::uint64_t key(std::size_t i) const { return keys[i]; }
    void move(std::size_t i, const KeysAndPayload& to, std::size_t slot) const {
        to.keys[slot] = keys[i];
        to.payload[slot] = payload[i];
    }
};
struct Records {
    std::span<KeyedValue> records;
    std::size_t size() const { return records.size(); }
    std::uint64_t key(std::size_t i) const { return records[i].key; }
    void move(std::size_t i, const Records& to, std::size_t slot) const { to.records[slot] = records[i]; }
};

// Least significant digit first, 11 bits a pass, all histograms from one
// read; a digit every key shares is skipped. Each pass moves the arrays into
// the second set and back, which is faster than sorting in place by far, at
// the cost of that second set. Returns the set that holds the result.
template <class Arrays>
Arrays digitPasses(const std::vector<Counts>& counts, Arrays from, Arrays to) {
    const std::size_t n = from.size();
    for (std::size_t p = 0; p < static_cast<std::size_t>(kPasses); ++p) {
        const auto shift = static_cast<int>(p) * kBits;
        if (counts[p][(from.key(0) >> shift) & (kBuckets - 1)] == n) continue;
        auto c = startsOf(counts[p]);
        for (std::size_t i = 0; i < n; ++i) from.move(i, to, c[(from.key(i) >> shift) & (kBuckets - 1)]++);
        std::swap(from, to);
    }
    return from;
}

template <class Payload>
void sortKeys(std::span<std::uint64_t> keys, std::span<Payload> index) {
    const std::size_t n = keys.size();
    if (n < kShortRun) {
        sortShort(keys, index);
        return;
    }
    const auto counts = digitCounts(std::span<const std::uint64_t>(keys), [](std::uint64_t k) { return k; });
    std::vector<std::uint64_t> keyBuf(n);
    if (index.empty()) {
        const Keys sorted = digitPasses(counts, Keys{keys}, Keys{keyBuf});
        // An odd number of passes leaves the result in the buffer.
        if (sorted.keys.data() != keys.data()) std::copy(sorted.keys.begin(), sorted.keys.end(), keys.begin());
        return;
    }
    std::vector<Payload> indexBuf(n);
    const auto sorted = digitPasses(counts, KeysAndPayload<Payload>{keys, index}, KeysAndPayload<Payload>{keyBuf, indexBuf});
    if (sorted.keys.data() != keys.data()) {
        std::copy(sorted.keys.begin(), sorted.keys.end(), keys.begin());
        std::copy(sorted.payload.begin(), sorted.payload.end(), index.begin());
    }
}

// The same on records of a key and a value, the passes going back and forth
// between items and spare; returns the one that holds the result.
std::span<KeyedValue> sortItems(std::span<KeyedValue> items, std::span<KeyedValue> spare) {
    if (items.size() < kShortRun) {
        std::sort(items.begin(), items.end());
        return items;
    }
    const auto counts = digitCounts(std::span<const KeyedValue>(items), [](const KeyedValue& i) { return i.key; });
    return digitPasses(counts, Records{items}, Records{spare.first(items.size())}).records;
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
