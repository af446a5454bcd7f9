// A column's rows 1..n as plain values for the pure routines, and back:
// the one set of column helpers the commands use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "worksheet/worksheet.h"

namespace worksheet {

// Rows 1..n (the column's count unless given); cells never written read as 0.
inline std::vector<double> valuesOf(const Column& c, std::int64_t n) {
    const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    std::vector<double> v(rows);
    for (std::size_t i = 0; i < rows; ++i) v[i] = c.cell(static_cast<std::int64_t>(i) + 1);
    return v;
}
inline std::vector<double> valuesOf(const Column& c) { return valuesOf(c, c.count()); }

// Rows 1..n read in place where the column stores them all, else from a
// copy (cells never written read as 0 and need not be stored).
class ColumnView {
public:
    explicit ColumnView(const Column& c) : ColumnView(c, c.count()) {}
    ColumnView(const Column& c, std::int64_t n) {
        if (n <= 0) return;
        const auto rows = static_cast<std::size_t>(n);
        if (c.stored() > rows) {
            view_ = std::span<const double>(c.values(), rows);
        } else {
            copy_ = valuesOf(c, n);
            view_ = copy_;
        }
    }
    ColumnView(const ColumnView&) = delete;
    ColumnView& operator=(const ColumnView&) = delete;
    std::span<const double> values() const { return view_; }

private:
    std::vector<double> copy_;
    std::span<const double> view_;
};

// The values become rows 1..n and the count cell countCell; cells above
// keep what they held.
inline void storeValues(Column& c, const std::vector<double>& values, double countCell) {
    std::vector<double> cells(values.size() + 1);
    cells[0] = countCell;
    std::copy(values.begin(), values.end(), cells.begin() + 1);
    c.assignCells(std::move(cells));
}
// The same with the plain count n.
inline void storeValues(Column& c, const std::vector<double>& values) {
    storeValues(c, values, static_cast<double>(values.size()));
}

}  // namespace worksheet
