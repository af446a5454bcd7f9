/*
 * Builds two kinds of two-way table: a chi-square test of counts given cell by cell, and a count
 * of how often pairs of codes occur together. Both check the table's size before they allocate,
 * and both store cells row by row at i * cols + j. A refused result keeps what was filled in
 * before the refusal, so callers must test refusal or tooWide before reading the figures.
 */
#include "worksheet/math/tables.h"

#include <algorithm>
#include <cmath>

#include "common/chisq.h"

namespace worksheet::math {

ChiSquareTable chiSquareTable(const std::vector<std::vector<double>>& columns) {
    ChiSquareTable t;
    // The cap at 1000 makes the size fit an int and still lies above the largest side, so an
    // oversized table is refused.
    t.cols = static_cast<int>(std::min<std::size_t>(columns.size(), 1000));
    t.rows = columns.empty() ? 0 : static_cast<int>(std::min<std::size_t>(columns[0].size(), 1000));
    if (t.rows > kMaxChiSquareSide || t.cols > kMaxChiSquareSide) return t.refusal = Fault::tableTooLarge, t;
    if (t.rows < 2 || t.cols < 2) return t.refusal = Fault::tableTooSmall, t;
    const auto cells = static_cast<std::size_t>(t.rows * t.cols);
    t.observed.resize(cells);
    t.rowTotals.assign(static_cast<std::size_t>(t.rows), 0);
    t.colTotals.assign(static_cast<std::size_t>(t.cols), 0);
    for (int j = 0; j < t.cols; ++j) {
        for (int i = 0; i < t.rows; ++i) {
            // A column shorter than the first is filled up with zeros.
            const double o = i < static_cast<int>(columns[static_cast<std::size_t>(j)].size())
                                 ? columns[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]
                                 : 0;
            // Written as !(o >= 0) so that NaN is refused too, which o < 0 would let through.
            if (!(o >= 0) || !std::isfinite(o)) return t.refusal = Fault::negativeCell, t;
            t.observed[static_cast<std::size_t>(i * t.cols + j)] = o;
            t.rowTotals[static_cast<std::size_t>(i)] += o;
            t.colTotals[static_cast<std::size_t>(j)] += o;
            t.total += o;
        }
    }
    // Finite cells can still add up to infinity.
    if (!std::isfinite(t.total)) return t.refusal = Fault::countsOutOfRange, t;
    for (double v : t.rowTotals)
        if (v == 0) return t.refusal = Fault::emptyLine, t;
    for (double v : t.colTotals)
        if (v == 0) return t.refusal = Fault::emptyLine, t;
    t.expected.resize(cells);
    t.contribution.resize(cells);
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) {
            const auto k = static_cast<std::size_t>(i * t.cols + j);
            // For columns 10 30 and 20 40 the first cell expects 30 * 40 / 100 = 12, so it adds
            // (10 - 12)^2 / 12, about 0.33.
            const double e = t.rowTotals[static_cast<std::size_t>(i)] * t.colTotals[static_cast<std::size_t>(j)] / t.total;
            const double d = t.observed[k] - e;
            t.expected[k] = e;
            t.contribution[k] = d * d / e;
            t.chiSquare += t.contribution[k];
            if (e < 5) ++t.smallExpected;
        }
    }
    t.df = (t.rows - 1) * (t.cols - 1);
    t.p = common::ChiSquareTail(t.chiSquare, t.df);
    return t;
}

Contingency contingency(std::span<const double> rowCodes, std::span<const double> colCodes) {
    Contingency c;
    const std::size_t n = std::min(rowCodes.size(), colCodes.size());
    if (n == 0) return c;
    // trunc cuts towards zero, so -0.5 and 0.5 both become code 0.
    double rLow = std::trunc(rowCodes[0]), rHigh = rLow, cLow = std::trunc(colCodes[0]), cHigh = cLow;
    for (std::size_t k = 0; k < n; ++k) {
        const double r = std::trunc(rowCodes[k]), q = std::trunc(colCodes[k]);
        if (!std::isfinite(r) || !std::isfinite(q)) {
            c.tooWide = true;
            return c;
        }
        rLow = std::min(rLow, r), rHigh = std::max(rHigh, r);
        cLow = std::min(cLow, q), cHigh = std::max(cHigh, q);
    }
    // Spans compared as reals: codes far beyond 2^63 must not wrap.
    if (!(rHigh - rLow + 1 <= kMaxContingencySide) || !(cHigh - cLow + 1 <= kMaxContingencySide)) {
        c.tooWide = true;
        return c;
    }
    c.rowLow = rLow, c.colLow = cLow;
    // Codes 3 and 5 alone give three rows, the middle one holding zeros.
    c.rows = static_cast<int>(rHigh - rLow) + 1;
    c.cols = static_cast<int>(cHigh - cLow) + 1;
    c.counts.assign(static_cast<std::size_t>(c.rows * c.cols), 0);
    c.rowTotals.assign(static_cast<std::size_t>(c.rows), 0);
    c.colTotals.assign(static_cast<std::size_t>(c.cols), 0);
    for (std::size_t k = 0; k < n; ++k) {
        const int i = static_cast<int>(std::trunc(rowCodes[k]) - rLow);
        const int j = static_cast<int>(std::trunc(colCodes[k]) - cLow);
        ++c.counts[static_cast<std::size_t>(i * c.cols + j)];
        ++c.rowTotals[static_cast<std::size_t>(i)];
        ++c.colTotals[static_cast<std::size_t>(j)];
    }
    c.n = static_cast<std::int64_t>(n);
    return c;
}

}  // namespace worksheet::math
