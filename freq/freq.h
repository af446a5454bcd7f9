// Frequency counts, bar chart and results file of one nominal variable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "survey/frame.h"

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
    double percent(int v) const { return static_cast<double>(count[static_cast<std::size_t>(v)]) / static_cast<double>(n) * 100.0; }
    double validPercent(int v) const {
        return static_cast<double>(count[static_cast<std::size_t>(v)]) / static_cast<double>(valid()) * 100.0;
    }
};

// Counts values that lie in 0..20; values above 20 are the caller's to reject.
FreqTable countValues(const std::vector<std::int16_t>& x, std::int16_t missingCode);

// Bar length for count of n cases: one character per started 2 percent,
// 25 for all cases. Decided on the exact fraction, so 28 % is 14, not 15.
int barLength(std::int64_t count, std::int64_t n);

// The results file's lines (without line ends).
std::vector<std::string> resultsFileLines(const FreqTable& t, const survey::LabelsList& labels, int firstEntry);

// The module's part of one analysis, from the range check to the save dialogue.
void analyse(survey::ModuleFrame& frame, survey::Analysis& a);

// The whole program.
int runFreq(platform::Console& con);

}  // namespace freq
