// The frequency table's computation: counts, the value range and the
// percentages, without the screens.
#include "freq/table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/format.h"
#include "survey/labels.h"

namespace {

using freq::countValues;

// Range, counts and missing cases are separate results: a value can widen the range without having
// a slot, and cases with the missing code are counted in their slot as well as in missing.
TEST(CountValues, RangeMissingAndSlots) {
    struct Case {
        const char* what;
        std::vector<std::int16_t> values;
        std::int16_t missingCode;
        std::int64_t missing;
        int min, max;
        bool negative;
        std::map<int, std::int64_t> counts;  // the slots that are not 0
    };
    // The range leaves out the missing code. With no valid case it stays at min 99 and max 0, so a
    // loop from min to max does nothing. For 20, 21, 25 max becomes 25, yet only 20 is counted in
    // a slot. The negative flag answers to valid values only: -3 sets it, the missing code -1 does
    // not.
    const Case cases[] = {
        {"1 1 2 with 9 missing", {1, 1, 2, 9}, 9, 1, 1, 2, false, {{1, 2}, {2, 1}, {9, 1}}},
        {"missing code inside the range", {1, 2, 2, 3}, 2, 2, 1, 3, false, {{1, 1}, {2, 2}, {3, 1}}},
        {"missing code that no case has", {3, 5}, 99, 0, 3, 5, false, {{3, 1}, {5, 1}}},
        {"every case missing", {9, 9}, 9, 2, 99, 0, false, {{9, 2}}},
        {"no case at all", {}, 0, 0, 99, 0, false, {}},
        {"valid 0 does not move Max above 0", {0, 0, 9}, 9, 1, 0, 0, false, {{0, 2}, {9, 1}}},
        {"negative missing code needs no slot", {1, -1, 2}, -1, 1, 1, 2, false, {{1, 1}, {2, 1}}},
        {"negative valid value has no slot", {1, -3}, 9, 0, -3, 1, true, {{1, 1}}},
        {"above 20 widens the range but has no slot", {20, 21, 25}, 0, 0, 20, 25, false, {{20, 1}}},
        {"16-bit extremes", {-32768, 32767, 4}, 32767, 1, -32768, 4, true, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const freq::FreqTable t = countValues(c.values, c.missingCode);
        EXPECT_EQ(t.n, static_cast<std::int64_t>(c.values.size()));
        EXPECT_EQ(t.missing, c.missing);
        // Valid cases are all those without the missing code, so negative values and values above
        // 20 count here even though they have no slot.
        EXPECT_EQ(t.valid(), t.n - c.missing);
        EXPECT_EQ(t.min, c.min);
        EXPECT_EQ(t.max, c.max);
        EXPECT_EQ(t.negative, c.negative);
        // The loop goes one step beyond the slots at both ends, where countOf must answer 0
        // instead of reading outside them. A slot not listed in the case is expected to be 0, so a
        // stray count fails too.
        for (int v = -1; v <= freq::kMaxCode + 1; ++v) {
            auto it = c.counts.find(v);
            EXPECT_EQ(t.countOf(v), it == c.counts.end() ? 0 : it->second) << "value " << v;
        }
    }
}

// Figures from the worked example: values 1, 1, 2, 9 with 9 missing.
TEST(FreqTablePercentages, RowsMissingRowAndTotal) {
    const freq::FreqTable t = countValues(std::vector<std::int16_t>{1, 1, 2, 9}, 9);
    // One decimal and no padding, so the figures can be compared without the table's column
    // widths.
    auto f = [](common::Share r) { return common::fixedShare(r, 0, 1); };
    EXPECT_EQ(f(t.percent(1)), "50.0");
    EXPECT_EQ(f(t.validPercent(1)), "66.7");
    // Value 1 has 2 of the 3 valid cases, 66.7, and value 2 brings the running count to 3 of 3.
    // The missing 9 counts only in the divisor of percent, which is 4.
    EXPECT_EQ(f(t.cumulativePercent(1)), "66.7");
    EXPECT_EQ(f(t.percent(2)), "25.0");
    EXPECT_EQ(f(t.validPercent(2)), "33.3");
    EXPECT_EQ(f(t.cumulativePercent(2)), "100.0");
    EXPECT_EQ(f(t.missingPercent()), "25.0");
    // No valid case: no rows, and the total's cumulative percent is 0.
    const freq::FreqTable none = countValues(std::vector<std::int16_t>{9, 9}, 9);
    // There are 0 valid cases to divide by here, and the result has to be 0.0 rather than a
    // division by zero.
    EXPECT_EQ(f(none.cumulativePercent(none.max)), "0.0");
    EXPECT_EQ(f(none.missingPercent()), "100.0");
}

TEST(FreqBars, OneCharacterPerStartedTwoPercentOnTheExactShare) {
    struct Case {
        std::int64_t count, n;
        int length;
    };
    // 7 of 25 is 28 %: 14 characters, although 7 / 25 * 100 * 0.5 in
    // floating point comes out a hair above 14.
    const Case cases[] = {{31, 100, 16}, {50, 100, 25}, {0, 100, 0}, {100, 100, 25}, {4, 4, 25},
                          {7, 25, 14},   {14, 50, 14},  {1, 3, 17},  {1, 4, 13},    {99, 100, 50}};
    // The length is half the percentage rounded up: 1 of 3 is 16.67 and gives 17, 1 of 4 is 12.5
    // and gives 13. A full share is a case of its own with 25 characters, while 99 of 100 gives
    // 50.
    for (const Case& c : cases)
        EXPECT_EQ(freq::barLength(c.count, c.n), c.length) << c.count << " of " << c.n;
}

}  // namespace

namespace {

// Figures from the fractions: 2 / 3 x 100 is the double nearest 66.67, and
// so on; a label with a comma is quoted, code page 437 becomes UTF-8.
TEST(FrequencyRecords, EveryFigureOfTheTableAsCsv) {
    // The first entry is the label of the variable itself; the value labels follow in order, so 1
    // takes the second entry and 2 the third. The escape \x81 ends before r because r is not a
    // hexadecimal digit.
    survey::LabelsList labels;
    labels.add({"V", "Vote"});
    labels.add({"V", "Ja f\x81r"});
    labels.add({"V", "No, never"});
    const freq::FreqTable t = countValues(std::vector<std::int16_t>{1, 1, 2, 9}, 9);
    std::string got;
    for (const auto& r : freq::frequencyRecords(t, "V", 9, labels, 1)) got += r.line();
    const std::string T = "frequencies of V,";
    // Each value gives four records, the missing code two without valid or cumulative percent, and
    // the total two with an empty label. Percentages are not rounded to the table's one decimal.
    // The last digits depend on the order of the arithmetic: 1 / 3 rounded first and then
    // multiplied by 100 would give 33.33333333333333.
    EXPECT_EQ(got, T + "1,Ja f\xC3\xBCr,,,count,2\r\n" +
                       T + "1,Ja f\xC3\xBCr,,,percent,50\r\n" +
                       T + "1,Ja f\xC3\xBCr,,,valid percent,66.66666666666667\r\n" +
                       T + "1,Ja f\xC3\xBCr,,,cumulative percent,66.66666666666667\r\n" +
                       T + "2,\"No, never\",,,count,1\r\n" +
                       T + "2,\"No, never\",,,percent,25\r\n" +
                       T + "2,\"No, never\",,,valid percent,33.333333333333336\r\n" +
                       T + "2,\"No, never\",,,cumulative percent,100\r\n" +
                       T + "9,MISSING,,,count,1\r\n" +
                       T + "9,MISSING,,,percent,25\r\n" +
                       T + "TOTAL,,,,count,4\r\n" +
                       T + "TOTAL,,,,valid cases,3\r\n");
}

}  // namespace
