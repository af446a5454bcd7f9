// CHISquare of a table held in columns and CONTingency of two coded columns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "worksheet/math/fault.h"

namespace worksheet::math {

constexpr int kMaxChiSquareSide = 5;
constexpr int kMaxContingencySide = 10;

// columns[j][i] is the observed value of row i, column j; every column holds
// the same number of rows.
struct ChiSquareTable {
    Fault refusal = Fault::none;
    int rows = 0, cols = 0;
    // Row-major rows x cols.
    std::vector<double> observed, expected, contribution;
    std::vector<double> rowTotals, colTotals;
    double total = 0;
    double chiSquare = 0;
    int df = 0;
    double p = 0;
    int smallExpected = 0;  // cells with E < 5
    double at(const std::vector<double>& cells, int i, int j) const {
        return cells[static_cast<std::size_t>(i * cols + j)];
    }
};
ChiSquareTable chiSquareTable(const std::vector<std::vector<double>>& columns);

// Codes are the whole parts of the values; every code between the smallest
// and the largest gets its row or column.
struct Contingency {
    bool tooWide = false;  // a span of more than 10 codes
    double rowLow = 0, colLow = 0;
    int rows = 0, cols = 0;
    std::vector<std::int64_t> counts;  // row-major
    std::vector<std::int64_t> rowTotals, colTotals;
    std::int64_t n = 0;
    std::int64_t at(int i, int j) const { return counts[static_cast<std::size_t>(i * cols + j)]; }
};
Contingency contingency(std::span<const double> rowCodes, std::span<const double> colCodes);

}  // namespace worksheet::math
