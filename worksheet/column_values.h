// A column's rows 1..n as plain values for the pure routines, and back.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "worksheet/worksheet.h"

namespace worksheet {

inline std::vector<double> valuesOf(const Column& c) {
    const auto n = static_cast<std::size_t>(c.count());
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = c.cell(static_cast<std::int64_t>(i) + 1);
    return v;
}

// Rows 1..n read in place where the column stores them all, else from a
// copy (cells never written read as 0 and need not be stored).
class ColumnView {
public:
    explicit ColumnView(const Column& c) {
        const auto n = static_cast<std::size_t>(c.count());
        if (n == 0) return;
        if (c.stored() > n) {
            view_ = std::span<const double>(c.values(), n);
        } else {
            copy_ = valuesOf(c);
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

// The values become rows 1..n and the count the plain n; cells above keep
// what they held.
inline void storeValues(Column& c, const std::vector<double>& values) {
    std::vector<double> cells(values.size() + 1);
    cells[0] = static_cast<double>(values.size());
    std::copy(values.begin(), values.end(), cells.begin() + 1);
    c.assignCells(std::move(cells));
}

}  // namespace worksheet
