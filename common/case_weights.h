// Case weights: one per case of an analysis, a case of weight w counting as
// w cases. Most surveys give their cases few distinct weights (one for each
// weighting class), so up to 256 distinct weights are kept once and each case
// holds the number of its own: an eighth of the memory of a weight a case,
// and the sums by group become whole counts of each weight.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "common/sums.h"

namespace common {

// The weights of the cases 0 to size()-1, one by one or by class.
class WeightView {
public:
    WeightView() = default;
    WeightView(std::span<const double> each) : each_(each) {}  // NOLINT: a span of weights is a view
    WeightView(const std::vector<double>& each) : each_(each) {}  // NOLINT
    WeightView(std::span<const std::uint8_t> classes, std::span<const double> table)
        : classes_(classes), table_(table) {}

    bool classed() const { return !table_.empty(); }
    std::size_t size() const { return classed() ? classes_.size() : each_.size(); }
    bool empty() const { return size() == 0; }
    double operator[](std::size_t i) const { return classed() ? table_[classes_[i]] : each_[i]; }
    // The first n cases (all of them when there are fewer).
    WeightView first(std::size_t n) const;

    // Classed: each case's class, and the weight of each class.
    std::span<const std::uint8_t> classes() const { return classes_; }
    std::span<const double> table() const { return table_; }
    // Not classed: each case's weight.
    std::span<const double> each() const { return each_; }

    // The sum of all the weights, as exact as a double holds it.
    double sum() const;

private:
    std::span<const double> each_;
    std::span<const std::uint8_t> classes_;
    std::span<const double> table_;
};

// Sum over the classes of count x weight, each product exact before the
// compensated sum adds them.
double weightedTotal(std::span<const std::uint64_t> counts, std::span<const double> table);

// sums[g] becomes the sum of the weights of the cases i of w with
// groupOf(i) == g (every groupOf(i) < sums.size()). Classed weights are counted by group
// and class, which is exact; weights one by one go into a compensated sum
// per group.
template <class GroupOf>
void sumByGroup(WeightView w, std::span<double> sums, GroupOf&& groupOf);

// The weights of an analysis as it reads its cases.
class CaseWeights {
public:
    static constexpr int kClasses = 256;

    // Forgets every case; grouped says whether equal weights may share a class.
    void reset(bool grouped);
    void reserve(std::size_t cases);
    std::size_t size() const { return classed_ ? classes_.size() : each_.size(); }
    bool empty() const { return size() == 0; }

    // The class of weight w for add; -1 when it has none (the weights are
    // kept one by one, or kClasses others are taken).
    int classOf(double w);
    // Appends a case of weight w, of class cls when that is not -1.
    void add(double w, int cls) {
        if (classed_) {
            if (cls >= 0) {
                classes_.push_back(static_cast<std::uint8_t>(cls));
                return;
            }
            leaveClasses();
        }
        each_.push_back(w);
    }

    WeightView view() const { return classed_ ? WeightView(classes_, table_) : WeightView(each_); }
    operator WeightView() const { return view(); }  // NOLINT: the weights as read
    // Every case's weight, written out once when they are classed.
    std::span<const double> perCase() const;

private:
    // Every case gets its own weight from here on: the classes are written out.
    void leaveClasses();
    bool classed_ = true;
    std::vector<std::uint8_t> classes_;
    std::vector<double> table_;
    mutable std::vector<double> each_;  // also perCase's copy of classed weights
    // The classes by the bits of their weight: index + 1, 0 for a free slot.
    std::array<std::uint16_t, 2 * kClasses> find_{};
};

// ---- implementation of sumByGroup (a hot loop: inline) ----

namespace detail {
template <class GroupOf>
bool sumClassesByGroup(WeightView w, std::span<double> sums, GroupOf& groupOf) {
    // Counts by group and class; many groups share a table of the groups seen.
    constexpr std::size_t kDirect = 1 << 16, kMostCounts = 1 << 22;
    constexpr std::uint32_t kUnseen = ~std::uint32_t{0};
    const std::size_t k = w.table().size(), n = w.size();
    const std::span<const std::uint8_t> cls = w.classes();
    std::vector<std::uint64_t> counts;
    std::vector<std::uint32_t> row;
    if (sums.size() * k <= kDirect) {
        counts.assign(sums.size() * k, 0);
        for (std::size_t i = 0; i < n; ++i) ++counts[groupOf(i) * k + cls[i]];
    } else {
        row.assign(sums.size(), kUnseen);
        std::size_t rows = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t& r = row[groupOf(i)];
            if (r == kUnseen) {
                if ((rows + 1) * k > kMostCounts) return false;
                r = static_cast<std::uint32_t>(rows++);
                counts.resize(rows * k);
            }
            ++counts[r * k + cls[i]];
        }
    }
    for (std::size_t g = 0; g < sums.size(); ++g) {
        std::size_t r = g;
        if (!row.empty()) {
            if (row[g] == kUnseen) {
                sums[g] = 0;
                continue;
            }
            r = row[g];
        }
        sums[g] = weightedTotal(std::span<const std::uint64_t>(counts).subspan(r * k, k), w.table());
    }
    return true;
}
}  // namespace detail

template <class GroupOf>
void sumByGroup(WeightView w, std::span<double> sums, GroupOf&& groupOf) {
    if (w.classed() && detail::sumClassesByGroup(w, sums, groupOf)) return;
    std::vector<CompensatedSum> s(sums.size());
    for (std::size_t i = 0; i < w.size(); ++i) s[groupOf(i)].add(w[i]);
    for (std::size_t g = 0; g < sums.size(); ++g) sums[g] = s[g].value();
}

}  // namespace common
