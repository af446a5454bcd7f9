// The frequency table of one nominal variable: counts, the value range and
// the percentages the table, the bar chart and the results file show.
// Pure computation: the screens are in freq.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "common/format.h"
#include "survey/labels.h"

namespace freq {

// Codes the count table has a slot for.
constexpr int kMaxCode = 20;

struct FreqTable {
    std::int64_t n = 0;
    std::int64_t missing = 0;
    int min = 99;  // over the valid cases; stays 99 / 0 when there is none
    int max = 0;
    std::array<std::int64_t, kMaxCode + 1> count{};  // missing cases included
    bool negative = false;  // a valid value below 0: no slot for it

    std::int64_t valid() const { return n - missing; }
    // 0 for a code without a slot.
    std::int64_t countOf(int v) const { return v >= 0 && v <= kMaxCode ? count[static_cast<std::size_t>(v)] : 0; }

    // Exact, so that they round as a hand calculation does.
    common::Ratio percent(int v) const { return common::percentOf(countOf(v), n); }
    common::Ratio validPercent(int v) const { return common::percentOf(countOf(v), valid()); }
    // The running sum of the valid percents of the rows min..v.
    common::Ratio cumulativePercent(int v) const;
    common::Ratio missingPercent() const { return common::percentOf(missing, n); }
};

// Counts values that lie in 0..20; values above 20 are the caller's to reject.
FreqTable countValues(std::span<const std::int16_t> x, std::int16_t missingCode);

// The table as CSV records ("frequencies of NAME"): per value its count and
// three percentages, the missing cases, and the totals. Labels are the ones
// the screen shows.
std::vector<common::CsvRecord> frequencyRecords(const FreqTable& t, std::string_view name, int missingCode,
                                                const survey::LabelsList& labels, int firstEntry);

// Bar length for count of n cases: one character per started 2 percent,
// 25 for all cases. Decided on the exact fraction, so 28 % is 14, not 15.
int barLength(std::int64_t count, std::int64_t n);

}  // namespace freq
