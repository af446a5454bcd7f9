/*
 * Stores each column as one vector that grows on demand, with the count and the display-decimals
 * code packed together in cell 0 and the values from cell 1 on. Reading a count or code unpacks
 * that one number, and whether a column holds data depends on it alone. Writes past MaxRows are
 * dropped or cut, and a shorter block leaves the cells above it in place.
 */
#include "worksheet/worksheet.h"

#include <algorithm>
#include <cmath>

namespace worksheet {

std::int64_t Column::count() const {
    double c = countCell();
    // Negated so that a NaN count cell also gives 0.
    if (!(c > 0)) return 0;
    // A count cell out of a damaged file never claims more than a column holds.
    if (c >= static_cast<double>(MaxRows)) return MaxRows;
    return static_cast<std::int64_t>(c);
}

int Column::decimalsCode() const {
    double c = countCell();
    if (!(c > 0)) return 0;
    double frac = c - std::floor(c);
    // Rounded because the fraction is inexact: 2.3 - 2 gives slightly under 0.3, which truncation
    // would turn into 2.
    int d = static_cast<int>(std::lround(frac * 10));
    return d > 9 ? 9 : d;
}

void Column::setCell(std::int64_t row, double v) {
    if (row < 0 || row > MaxRows) return;
    auto r = static_cast<std::size_t>(row);
    if (r >= cells_.size()) {
        if (v == 0) return;  // an unwritten cell reads as 0 already
        if (r >= cells_.capacity()) cells_.reserve(std::max<std::size_t>(r + 1, cells_.capacity() * 2));
        cells_.resize(r + 1, 0.0);
    }
    cells_[r] = v;
}

void Column::assignCells(std::vector<double>&& cells) {
    if (cells.size() > static_cast<std::size_t>(MaxRows) + 1) cells.resize(static_cast<std::size_t>(MaxRows) + 1);
    if (cells_.size() <= cells.size()) {
        cells_ = std::move(cells);  // nothing above to keep
        return;
    }
    // The old vector is longer, so only its lower part, count cell included, is overwritten.
    std::copy(cells.begin(), cells.end(), cells_.begin());
}

// Call this after setCount, which wipes the code.
void Column::setDecimalsCode(int d) { setCountCell(static_cast<double>(count()) + d / 10.0); }

void Column::reserve(std::int64_t rows) {
    if (rows > MaxRows) rows = MaxRows;
    if (rows >= 0) cells_.reserve(static_cast<std::size_t>(rows) + 1);
}

std::string Column::shownName() const {
    if (displayName_ == " ") return std::string(kNameWidth, ' ');
    return displayName_;
}

std::string Worksheet::nameKeyFor(std::string_view text) {
    std::string key = "'";
    key += text.substr(0, kNameTextMax);
    key += "'";
    key.resize(kNameWidth, ' ');
    return key;
}

void Worksheet::nameColumn(int c, std::string_view text) {
    if (text.empty())
        (*this)[c].setNames(" ", std::string(kNameWidth, ' '));
    else {
        std::string key = nameKeyFor(text);
        (*this)[c].setNames(key, key);
    }
}

std::pair<int, int> Worksheet::dataSpan() const {
    int f = 0, l = 0;
    for (int c = kFirstUser; c <= kLastUser; ++c)
        if ((*this)[c].holdsData()) {
            // 0 can mean "none yet" because user columns start at 1.
            if (f == 0) f = c;
            l = c;
        }
    return {f, l};
}

}  // namespace worksheet
