// The frequency table of one nominal variable: counts, the value range and
// the percentages the table, the bar chart and the results file show.
// Pure computation: the screens are in freq.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/case_weights.h"
#include "common/csv.h"
#include "common/format.h"
#include "survey/labels.h"

namespace freq {

// Codes the count table has a slot for.
constexpr int kMaxCode = 20;

// Counts are numbers of cases, or with weights the sums of the cases'
// weights (whole numbers unless a weight has a fraction).
struct FreqTable {
    double n = 0;
    double missing = 0;
    int min = 99;  // over the valid cases; stays 99 / 0 when there is none
    int max = 0;
    std::array<double, kMaxCode + 1> count{};  // missing cases included
    bool negative = false;  // a valid value below 0: no slot for it

    double valid() const { return n - missing; }
    // 0 for a code without a slot.
    double countOf(int v) const { return v >= 0 && v <= kMaxCode ? count[static_cast<std::size_t>(v)] : 0; }

    // Exact for whole counts, so that they round as a hand calculation does.
    common::Share percent(int v) const { return common::shareOf(countOf(v), n); }
    common::Share validPercent(int v) const { return common::shareOf(countOf(v), valid()); }
    // The running sum of the valid percents of the rows min..v.
    common::Share cumulativePercent(int v) const;
    common::Share missingPercent() const { return common::shareOf(missing, n); }
};

// Counts values that lie in 0..20; values above 20 are the caller's to reject.
// With weights (one per value) each case counts its weight.
FreqTable countValues(std::span<const std::int16_t> x, std::int16_t missingCode, common::WeightView weights = {});

// The table as CSV records ("frequencies of NAME"): per value its count and
// three percentages, the missing cases, and the totals. Labels are the ones
// the screen shows.
std::vector<common::CsvRecord> frequencyRecords(const FreqTable& t, std::string_view name, int missingCode,
                                                const survey::LabelsList& labels, int firstEntry);

// Bar length for count of n cases: one character per started 2 percent,
// 25 for all cases. Decided on the exact fraction, so 28 % is 14, not 15.
int barLength(double count, double n);

}  // namespace freq
