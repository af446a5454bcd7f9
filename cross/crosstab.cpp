/*
 * Counts the contingency table and derives its statistics. A scan of the cases finds the code
 * ranges and the missing cases; if both ranges fit, countCells fills the cells and adds up the row
 * and column totals from them. The accessors turn a code into a slot by subtracting the axis
 * minimum, and the percentages, expected frequencies and summary are computed from them on demand.
 * Before counting they give 0, so a zero alone does not show that a table was counted.
 */
#include "cross/crosstab.h"

#include <algorithm>

#include "common/chisq.h"
#include "common/sums.h"

namespace cross {

Crosstab Crosstab::build(std::span<const std::int16_t> rowValues, std::int16_t rowMissing,
                         std::span<const std::int16_t> colValues, std::int16_t colMissing, common::WeightView weights) {
    Crosstab t;
    // Cases pair by index, so whatever lies past the shortest array is dropped, weights included
    // when there are any.
    std::size_t n = std::min(rowValues.size(), colValues.size());
    if (!weights.empty()) n = std::min(n, weights.size());
    rowValues = rowValues.first(n);
    colValues = colValues.first(n);
    weights = weights.first(n);

    // Ranges over all cases, also those whose other variable is missing.
    int min1 = 99, max1 = 0, min2 = 99, max2 = 0;
    std::int64_t missing = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = rowValues[i], c = colValues[i];
        const bool rowOut = r == rowMissing, colOut = c == colMissing;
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
    t.n_ = weights.empty() ? static_cast<double>(n) : weights.sum();
    t.missing_ = static_cast<double>(missing);
    t.rows_ = Axis{min1, max1, min1 < 0};
    t.cols_ = Axis{min2, max2, min2 < 0};
    // A span too wide skips countCells, so the weight of the missing cases is summed here: group 1
    // takes the cases with a missing code, group 0 the rest.
    if (t.rows_.tooWide() || t.cols_.tooWide()) {
        if (!weights.empty()) {
            std::array<double, 2> sums{};
            common::sumByGroup(weights, sums, [&](std::size_t i) {
                return static_cast<std::size_t>(rowValues[i] == rowMissing || colValues[i] == colMissing);
            });
            t.missing_ = sums[1];
        }
        return t;
    }
    t.countCells(rowValues, rowMissing, colValues, colMissing, weights);
    return t;
}

void Crosstab::countCells(std::span<const std::int16_t> rowValues, std::int16_t rowMissing,
                          std::span<const std::int16_t> colValues, std::int16_t colMissing,
                          common::WeightView weights) {
    // Every case with both codes present lies inside both ranges, so its cell
    // is within the 9 x 9 block; the others go to the scratch slot, which
    // keeps the loop free of branches on random data.
    constexpr std::size_t kScratch = kSlots * kSlots - 1;
    const int min1 = rows_.min, min2 = cols_.min;
    // With both minima at 1, codes 2 and 3 give 1 * 10 + 2 = slot 12. The last real cell is 8 * 10
    // + 8 = 88, so slot 99 is free as scratch.
    auto cellOf = [&](std::size_t i) {
        const int r = rowValues[i], c = colValues[i];
        const bool both = r != rowMissing && c != colMissing;
        return both ? static_cast<std::size_t>((r - min1) * kSlots + (c - min2)) : kScratch;
    };
    if (weights.empty()) {
        // Whole counts, exact however many cases there are.
        std::array<std::int64_t, kSlots * kSlots> cases{};
        for (std::size_t i = 0; i < rowValues.size(); ++i) ++cases[cellOf(i)];
        for (std::size_t k = 0; k < cases.size(); ++k) cells_[k] = static_cast<double>(cases[k]);
    } else {
        // The scratch slot holds the cases with a missing code.
        common::sumByGroup(weights, cells_, cellOf);
        missing_ = cells_[kScratch];
    }
    cells_[kScratch] = 0;
    for (int i = 0; i < rows_.codes(); ++i)
        for (int j = 0; j < cols_.codes(); ++j) {
            const double o = cells_[static_cast<std::size_t>(i * kSlots + j)];
            rowTotals_[static_cast<std::size_t>(i)] += o;
            colTotals_[static_cast<std::size_t>(j)] += o;
        }
    counted_ = true;
}

// The counted_ test matters for a span too wide: with codes 1 to 12 the axis holds 12, whose index
// 11 * 10 would lie past the 100 slots.
double Crosstab::count(int r, int c) const {
    if (!counted_ || !rows_.holds(r) || !cols_.holds(c)) return 0;
    return cells_[static_cast<std::size_t>((r - rows_.min) * kSlots + (c - cols_.min))];
}

double Crosstab::rowTotal(int r) const {
    if (!counted_ || !rows_.holds(r)) return 0;
    return rowTotals_[static_cast<std::size_t>(r - rows_.min)];
}

double Crosstab::colTotal(int c) const {
    if (!counted_ || !cols_.holds(c)) return 0;
    return colTotals_[static_cast<std::size_t>(c - cols_.min)];
}

common::Share Crosstab::rowPercent(int r, int c) const { return common::shareOf(count(r, c), rowTotal(r)); }
common::Share Crosstab::colPercent(int r, int c) const { return common::shareOf(count(r, c), colTotal(c)); }
common::Share Crosstab::totalPercent(int r, int c) const { return common::shareOf(count(r, c), valid()); }
common::Share Crosstab::rowShare(int r) const { return common::shareOf(rowTotal(r), valid()); }
common::Share Crosstab::colShare(int c) const { return common::shareOf(colTotal(c), valid()); }

// Row total times column total over the valid cases: totals of 20 and 30 among 100 give 600 / 100
// = 6. By that rule a single row would expect exactly what it holds and chi-square would be 0, so
// an even spread is expected instead: 50 cases over 4 columns give 12.5 each.
common::Share Crosstab::expected(int r, int c) const {
    if (!counted_ || !rows_.holds(r) || !cols_.holds(c) || valid() <= 0) return {0, 1};
    common::Share e{rowTotal(r) * colTotal(c), valid()};
    if (rows_.single()) e = {valid(), static_cast<double>(cols_.codes())};
    if (cols_.single()) e = {valid(), static_cast<double>(rows_.codes())};
    return e;
}

bool Crosstab::expectedBelowFive(int r, int c) const {
    const common::Share e = expected(r, c);
    return e.num < 5 * e.den;
}

double Crosstab::contribution(int r, int c) const {
    const double e = expected(r, c).value();
    // A row or column without cases expects 0 and is left out rather than divided by.
    if (e <= 0) return 0;
    const double d = count(r, c) - e;
    return d * d / e;
}

// Three rows by four columns give 3 * 2 = 6. For a single row or column that product is 0, so the
// number of codes on the other axis less one replaces it.
int Crosstab::degreesOfFreedom() const {
    int df = (cols_.max - cols_.min) * (rows_.max - rows_.min);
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

// A one-cell table of whole counts has a chi-square of 0 and no degrees of freedom; it returns 1
// before the tail is asked for.
double Crosstab::significance(double chiSquare, int df) {
    if (chiSquare == 0) return 1.0;
    if (chiSquare > 0 && chiSquare < 176) return common::ChiSquareTail(chiSquare, df);
    return 0.0;
}

}  // namespace cross
