#include "common/radix_sort.h"

#include <algorithm>
#include <utility>

namespace common {
namespace {

constexpr std::size_t kShortRun = 256;

// Keys alone, or keys with their index carried along.
struct KeysOnly {
    std::uint64_t* key;
    void swap(std::size_t a, std::size_t b) { std::swap(key[a], key[b]); }
    void sortShort(std::size_t from, std::size_t to) { std::sort(key + from, key + to); }
};
struct KeysAndIndex {
    std::uint64_t* key;
    std::uint32_t* index;
    void swap(std::size_t a, std::size_t b) {
        std::swap(key[a], key[b]);
        std::swap(index[a], index[b]);
    }
    void sortShort(std::size_t from, std::size_t to) {
        std::pair<std::uint64_t, std::uint32_t> run[kShortRun];
        const std::size_t n = to - from;
        for (std::size_t i = 0; i < n; ++i) run[i] = {key[from + i], index[from + i]};
        std::sort(run, run + n);
        for (std::size_t i = 0; i < n; ++i) key[from + i] = run[i].first, index[from + i] = run[i].second;
    }
};

// In-place radix sort of [first, last) on the byte at shift and below.
template <class Data>
void sortFrom(Data& d, std::size_t first, std::size_t last, int shift) {
    for (;;) {
        const std::size_t n = last - first;
        if (shift < 0) return;  // every byte looked at: the keys are equal
        if (n < kShortRun) {
            d.sortShort(first, last);
            return;
        }
        std::size_t count[256] = {};
        for (std::size_t i = first; i != last; ++i) ++count[(d.key[i] >> shift) & 255];
        if (count[(d.key[first] >> shift) & 255] == n) {  // one bucket: next byte
            shift -= 8;
            continue;
        }
        std::size_t next[256], end[256], pos = first;
        for (int b = 0; b < 256; ++b) {
            next[b] = pos;
            pos += count[b];
            end[b] = pos;
        }
        // Each key is swapped straight into its bucket until the one that
        // belongs here comes back.
        for (std::size_t b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                std::size_t bucket = (d.key[next[b]] >> shift) & 255;
                while (bucket != b) {
                    d.swap(next[b], next[bucket]++);
                    bucket = (d.key[next[b]] >> shift) & 255;
                }
                ++next[b];
            }
        }
        if (shift == 0) return;
        std::size_t from = first;
        for (int b = 0; b < 256; ++b) {
            if (count[b] > 1) sortFrom(d, from, from + count[b], shift - 8);
            from += count[b];
        }
        return;
    }
}

}  // namespace

void radixSort(std::span<std::uint64_t> keys, std::span<std::uint32_t> index) {
    if (index.empty()) {
        KeysOnly d{keys.data()};
        sortFrom(d, 0, keys.size(), 56);
    } else {
        KeysAndIndex d{keys.data(), index.data()};
        sortFrom(d, 0, keys.size(), 56);
    }
}

}  // namespace common
