// Sorting doubles in linear time: keys whose unsigned order is the values'
// order, and a radix sort of the keys.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace common {

// Negative values have all bits flipped, the others the sign bit set, so
// -0 sorts just below +0 and every value comes back as it went in.
inline std::uint64_t orderKey(double v) {
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b >> 63) ? ~b : b | (std::uint64_t{1} << 63);
}
inline double keyValue(std::uint64_t k) {
    return std::bit_cast<double>((k >> 63) ? k & ~(std::uint64_t{1} << 63) : ~k);
}

// Sorts keys ascending: a radix sort, O(n) passes whatever the order or the
// ties, with a buffer as large as keys (and index); short runs by a
// comparison sort. When index is given (as long as keys) it is permuted with
// them, giving the sorting permutation; the order among equal keys is
// unspecified.
void radixSort(std::span<std::uint64_t> keys, std::span<std::uint32_t> index = {});
// The same with a value carried along with each key (a case's weight), so
// that it is read in order afterwards rather than gathered through an index.
void radixSort(std::span<std::uint64_t> keys, std::span<double> carried);

// A key and the value that goes with it, side by side.
struct KeyedValue {
    std::uint64_t key;
    double value;
    bool operator<(const KeyedValue& o) const { return key < o.key || (key == o.key && value < o.value); }
};
// Sorts by key, equal keys in the order given (short runs: by value too).
// Faster than a key and a carried value in two arrays, since every pass
// scatters one stream of records rather than two.
void radixSort(std::span<KeyedValue> items);
// The same with the caller's spare array (at least as long as items) for the
// passes, so that one taken once serves many sorts; the result is in items or
// in spare, whichever is returned.
std::span<KeyedValue> radixSort(std::span<KeyedValue> items, std::span<KeyedValue> spare);

}  // namespace common
