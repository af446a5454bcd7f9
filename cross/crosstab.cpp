/*
 * Counts pairs of codes into a fixed grid and derives percentages, expected frequencies and the
 * chi-square from it. Building takes two passes: the first finds the missing cases and the code
 * ranges, the second counts, and only if both spans fit. The lookups subtract each axis minimum to
 * reach a slot and give 0 for a table that was not counted. The chi-square figures rest on these
 * lookups.
 */
#include "cross/crosstab.h"

#include <algorithm>

#include "common/chisq.h"

namespace cross {

Crosstab Crosstab::build(std::span<const std::int16_t> rowValues, std::int16_t rowMissing,
                         std::span<const std::int16_t> colValues, std::int16_t colMissing) {
    Crosstab t;
    const std::size_t n = std::min(rowValues.size(), colValues.size());
    t.n_ = static_cast<std::int64_t>(n);

    // Ranges over all cases, also those whose other variable is missing.
    int min1 = 99, max1 = 0, min2 = 99, max2 = 0;
    std::int64_t missing = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = rowValues[i], c = colValues[i];
        const bool rowOut = r == rowMissing, colOut = c == colMissing;
        // A case with both codes missing adds 1, not 2, so cases less missing is the number of
        // complete pairs.
        missing += rowOut || colOut;
        if (!rowOut) {
            min1 = std::min(min1, r);
            max1 = std::max(max1, r);
        }
        if (!colOut) {
            min2 = std::min(min2, c);
            max2 = std::max(max2, c);
        }
    }
    t.missing_ = missing;
    t.rows_ = Axis{min1, max1, min1 < 0};
    t.cols_ = Axis{min2, max2, min2 < 0};
    if (t.rows_.tooWide() || t.cols_.tooWide()) return t;

    // Every case with both codes present lies inside both ranges, so its cell
    // is within the 9 x 9 block; the others go to the scratch slot, which
    // keeps the loop free of branches on random data.
    constexpr std::size_t kScratch = kSlots * kSlots - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = rowValues[i], c = colValues[i];
        const bool both = r != rowMissing && c != colMissing;
        // With minimums 2 and 1, the pair (4, 3) goes to slot 2 * 10 + 2 = 22. The highest real
        // slot is 88, so slot 99 is free for scratch.
        const std::size_t cell = both ? static_cast<std::size_t>((r - min1) * kSlots + (c - min2)) : kScratch;
        ++t.cells_[cell];
    }
    t.cells_[kScratch] = 0;
    // Totals are summed from the cells, so a case with either code missing is in neither margin.
    for (int i = 0; i < t.rows_.codes(); ++i)
        for (int j = 0; j < t.cols_.codes(); ++j) {
            const std::int64_t o = t.cells_[static_cast<std::size_t>(i * kSlots + j)];
            t.rowTotals_[static_cast<std::size_t>(i)] += o;
            t.colTotals_[static_cast<std::size_t>(j)] += o;
        }
    t.counted_ = true;
    return t;
}

std::int64_t Crosstab::count(int r, int c) const {
    if (!counted_ || !rows_.holds(r) || !cols_.holds(c)) return 0;
    return cells_[static_cast<std::size_t>((r - rows_.min) * kSlots + (c - cols_.min))];
}

std::int64_t Crosstab::rowTotal(int r) const {
    if (!counted_ || !rows_.holds(r)) return 0;
    return rowTotals_[static_cast<std::size_t>(r - rows_.min)];
}

std::int64_t Crosstab::colTotal(int c) const {
    if (!counted_ || !cols_.holds(c)) return 0;
    return colTotals_[static_cast<std::size_t>(c - cols_.min)];
}

common::Ratio Crosstab::rowPercent(int r, int c) const { return common::percentOf(count(r, c), rowTotal(r)); }
common::Ratio Crosstab::colPercent(int r, int c) const { return common::percentOf(count(r, c), colTotal(c)); }
common::Ratio Crosstab::totalPercent(int r, int c) const { return common::percentOf(count(r, c), valid()); }
common::Ratio Crosstab::rowShare(int r) const { return common::percentOf(rowTotal(r), valid()); }
common::Ratio Crosstab::colShare(int c) const { return common::percentOf(colTotal(c), valid()); }

common::Ratio Crosstab::expected(int r, int c) const {
    if (!counted_ || !rows_.holds(r) || !cols_.holds(c) || valid() <= 0) return {0, 1};
    common::Ratio e{rowTotal(r) * colTotal(c), valid()};
    // In a single row the usual product over n equals the observed count and chi-square would be
    // 0. Equal shares are used instead: 100 cases over 4 columns expect 25 each.
    if (rows_.single()) e = {valid(), cols_.codes()};
    if (cols_.single()) e = {valid(), rows_.codes()};
    return e;
}

bool Crosstab::expectedBelowFive(int r, int c) const {
    const common::Ratio e = expected(r, c);
    // Cross-multiplied to stay in whole numbers: 500 / 100 gives 500 < 500, so it is not small.
    return e.num < 5 * e.den;
}

double Crosstab::contribution(int r, int c) const {
    const double e = expected(r, c).value();
    if (e <= 0) return 0;
    const double d = static_cast<double>(count(r, c)) - e;
    return d * d / e;
}

int Crosstab::degreesOfFreedom() const {
    int df = (cols_.max - cols_.min) * (rows_.max - rows_.min);
    // With one column the product above is 0, so the codes less one replace it: 4 rows give 3.
    if (cols_.single()) df = rows_.codes() - 1;
    if (rows_.single()) df = cols_.codes() - 1;
    return df;
}

ChiSummary Crosstab::summary() const {
    ChiSummary s;
    for (int r = rows_.min; r <= rows_.max; ++r)
        for (int c = cols_.min; c <= cols_.max; ++c) {
            s.chiSquare += contribution(r, c);
            if (expectedBelowFive(r, c)) ++s.smallCells;
        }
    s.cells = cells();
    s.df = degreesOfFreedom();
    s.significance = significance(s.chiSquare, s.df);
    return s;
}

double Crosstab::significance(double chiSquare, int df) {
    // A one-cell table has chi-square 0 and 0 degrees of freedom, and ends here without asking for
    // a tail.
    if (chiSquare == 0) return 1.0;
    if (chiSquare > 0 && chiSquare < 176) return common::ChiSquareTail(chiSquare, df);
    return 0.0;
}

}  // namespace cross
