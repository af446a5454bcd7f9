/*
 * Keeps case weights as one byte per case beside a table of distinct values, or as one double per
 * case, and sums either form. After reset, each case goes through classOf and then add; the first
 * weight without a class makes add write the classes out, and the weights stay one by one until
 * the next reset. Views point into the vectors here, so a later add can invalidate them.
 */
#include "common/case_weights.h"

#include <bit>

namespace common {

WeightView WeightView::first(std::size_t n) const {
    if (n >= size()) return *this;
    return classed() ? WeightView(classes_.first(n), table_) : WeightView(each_.first(n));
}

double weightedTotal(std::span<const std::uint64_t> counts, std::span<const double> table) {
    CompensatedSum s;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // A count is exact as a double; the product's rounding error is exact too.
        const double c = static_cast<double>(counts[k]), p = c * table[k];
        s.add(p);
        s.add(std::fma(c, table[k], -p));
    }
    return s.value();
}

double WeightView::sum() const {
    if (!classed()) return compensatedSum(each_);
    std::vector<std::uint64_t> counts(table_.size());
    for (std::uint8_t c : classes_) ++counts[c];
    return weightedTotal(counts, table_);
}

void CaseWeights::reset(bool grouped) {
    classed_ = grouped;
    classes_.clear();
    table_.clear();
    each_.clear();
    find_.fill(0);
}

void CaseWeights::reserve(std::size_t cases) {
    if (classed_) classes_.reserve(cases);
    else each_.reserve(cases);
}

int CaseWeights::classOf(double w) {
    if (!classed_) return -1;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(w);
    // The top 9 bits of the product pick a start among the 512 slots. At most 256 are filled, so
    // the probing ends at a match or a free slot.
    for (std::size_t at = (bits * 0x9E3779B97F4A7C15) >> 55;; at = (at + 1) % find_.size()) {
        const std::uint16_t slot = find_[at];
        if (slot == 0) {
            if (table_.size() == kClasses) return -1;
            table_.push_back(w);
            find_[at] = static_cast<std::uint16_t>(table_.size());
            return static_cast<int>(table_.size() - 1);
        }
        if (std::bit_cast<std::uint64_t>(table_[slot - 1u]) == bits) return slot - 1;
    }
}

void CaseWeights::leaveClasses() {
    each_.reserve(classes_.capacity());
    each_.clear();
    for (std::uint8_t c : classes_) each_.push_back(table_[c]);
    classes_ = {};
    table_.clear();
    classed_ = false;
}

std::span<const double> CaseWeights::perCase() const {
    // A differing length marks the copy as out of date: add appends to classes_ alone while
    // classed.
    if (classed_ && each_.size() != classes_.size()) {
        each_.clear();
        each_.reserve(classes_.size());
        for (std::uint8_t c : classes_) each_.push_back(table_[c]);
    }
    return each_;
}

}  // namespace common
