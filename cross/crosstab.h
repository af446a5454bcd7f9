// The contingency table of two coded variables and everything computed from
// it. Pure computation: the screens are in layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/case_weights.h"
#include "common/format.h"

namespace cross {

// A table dimension spans at most this many consecutive codes.
constexpr int kMaxCodes = 9;

// The codes of one variable among its non-missing cases.
struct Axis {
    // Min starts at 99 and Max at 0, so a variable without a usable code ends
    // with no codes at all, and one with only negative codes still reaches 0.
    int min = 99;
    int max = 0;
    bool negative = false;  // some non-missing code below 0

    int codes() const { return max >= min ? max - min + 1 : 0; }
    bool tooWide() const { return max - min > kMaxCodes - 1; }
    bool single() const { return max == min; }
    bool holds(int code) const { return code >= min && code <= max; }
};

// The figures under the table.
struct ChiSummary {
    double chiSquare = 0;
    int smallCells = 0;  // cells whose expected frequency is below 5
    int cells = 0;
    int df = 0;
    double significance = 1;

    common::Share smallCellPercent() const { return common::shareOf(smallCells, cells); }
};

class Crosstab {
public:
    // Scans both value arrays (case i of the row variable pairs with case i of
    // the column variable) for Missing and the ranges, and counts the table
    // when both spans fit. Cells are addressed relative to each Min, so any
    // nine-code span can be counted and no code lands outside the table.
    // With weights (one per case) every count is a sum of the cases' weights.
    static Crosstab build(std::span<const std::int16_t> rowValues, std::int16_t rowMissing,
                          std::span<const std::int16_t> colValues, std::int16_t colMissing,
                          common::WeightView weights = {});

    const Axis& rows() const { return rows_; }
    const Axis& cols() const { return cols_; }
    // Both spans fit, so the counts below are filled in.
    bool counted() const { return counted_; }

    // Numbers of cases, or sums of weights.
    double cases() const { return n_; }
    double missing() const { return missing_; }
    double valid() const { return n_ - missing_; }
    int cells() const { return rows_.codes() * cols_.codes(); }

    // By code; a code outside the axis gives 0.
    double count(int r, int c) const;
    double rowTotal(int r) const;
    double colTotal(int c) const;

    // Ratios of whole counts are kept exact, so that they round as a hand
    // calculation does; a divisor of 0 gives 0.
    common::Share rowPercent(int r, int c) const;
    common::Share colPercent(int r, int c) const;
    common::Share totalPercent(int r, int c) const;
    common::Share rowShare(int r) const;
    common::Share colShare(int c) const;

    // A single row or a single column is tested against equal frequencies.
    common::Share expected(int r, int c) const;
    // E < 5 decided on the exact fraction, so an E of exactly 5 never counts
    // as small through rounding.
    bool expectedBelowFive(int r, int c) const;
    // (O - E)^2 / E, or 0 where E is 0.
    double contribution(int r, int c) const;
    int degreesOfFreedom() const;

    // Every cell once, row by row, in the order the table prints them; what
    // the summary under the table shows.
    ChiSummary summary() const;

    // 1 for a chi-square of 0, the tail below 176, 0 from there on.
    static double significance(double chiSquare, int df);

private:
    static constexpr int kSlots = kMaxCodes + 1;  // the last slot is a scratch cell

    Axis rows_, cols_;
    bool counted_ = false;
    double n_ = 0;
    double missing_ = 0;
    std::array<double, kSlots * kSlots> cells_{};
    std::array<double, kMaxCodes> rowTotals_{};
    std::array<double, kMaxCodes> colTotals_{};

    void countCells(std::span<const std::int16_t> rowValues, std::int16_t rowMissing,
                    std::span<const std::int16_t> colValues, std::int16_t colMissing, common::WeightView weights);
};

}  // namespace cross
