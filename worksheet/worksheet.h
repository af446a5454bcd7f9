// The worksheet: 47 columns of reals (C0 scratch, C1..C45 the user's, C46
// the constant column), each with a count cell n + d/10 (n values, d the
// display-decimals code) and a name. Storage grows with use; a cell never
// written reads as 0, and cells beyond a column's count keep what they held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace worksheet {

constexpr int kColumns = 47;           // C0 .. C46
constexpr int kFirstUser = 1;
constexpr int kLastUser = 45;
constexpr int kConstantColumn = 46;
constexpr std::int64_t MaxRows = 1'000'000;
constexpr int kNameWidth = 10;
constexpr int kNameTextMax = 8;

inline bool validColumn(long long c) { return c >= 0 && c < kColumns; }

class Column {
public:
    double countCell() const { return cells_.empty() ? 0 : cells_[0]; }
    // The whole part of the count cell.
    std::int64_t count() const;
    // The display-decimals code d (0 default, 1..8 decimals, 9 none).
    int decimalsCode() const;
    bool holdsData() const { return countCell() > 0; }

    double cell(std::int64_t row) const {
        return row >= 0 && static_cast<std::size_t>(row) < cells_.size() ? cells_[static_cast<std::size_t>(row)] : 0;
    }
    void setCell(std::int64_t row, double v);
    // Sets the count cell itself (a count with its code, as a file holds it).
    void setCountCell(double v) { setCell(0, v); }
    // The plain count n, which clears the display-decimals code.
    void setCount(std::int64_t n) { setCell(0, static_cast<double>(n)); }
    void setDecimalsCode(int d);
    // Cells 0..cells.size()-1 from a block; the cells above keep what they held.
    void assignCells(std::vector<double>&& cells);
    // Room for rows 0..rows without further allocation.
    void reserve(std::int64_t rows);
    // Every cell back to 0 and the storage given back.
    void clearCells() { std::vector<double>().swap(cells_); }

    const std::string& nameKey() const { return nameKey_; }
    const std::string& displayName() const { return displayName_; }
    void setNames(std::string key, std::string display) {
        nameKey_ = std::move(key);
        displayName_ = std::move(display);
    }
    // The display name as INFO shows it (a single blank widened to 10).
    std::string shownName() const;

    // Rows 1..n as one block, for bulk readers and writers.
    const double* values() const { return cells_.size() > 1 ? cells_.data() + 1 : nullptr; }
    std::size_t stored() const { return cells_.size(); }

private:
    std::vector<double> cells_;
    std::string nameKey_ = " ";
    std::string displayName_ = " ";
};

class Worksheet {
public:
    Column& operator[](int c) { return columns_[static_cast<std::size_t>(c)]; }
    const Column& operator[](int c) const { return columns_[static_cast<std::size_t>(c)]; }

    // The name key and display name a quoted name gets: quote, text cut to
    // 8 characters, quote, blanks to 10. An empty text un-names.
    static std::string nameKeyFor(std::string_view text);
    void nameColumn(int c, std::string_view text);

    // Lowest and highest user column holding data; both 0 when none does.
    std::pair<int, int> dataSpan() const;

private:
    std::array<Column, kColumns> columns_;
};

}  // namespace worksheet
