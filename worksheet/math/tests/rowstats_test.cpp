// The row commands: results per row into a column, the description of one
// row, the argument checks, and R as the reference for the statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <sstream>
#include <vector>

#include "tests/support/rscript.h"
#include "worksheet/math/rowstats.h"

namespace {

using worksheet::Fault;
using worksheet::math::RowWord;
namespace ed = worksheet::math;
using V = std::vector<double>;
using Columns = std::vector<std::span<const double>>;

// The lengths differ on purpose: 4, 3 and 5 values, so C2 limits the common rows to three. Those
// rows read 3, 1, 4, then 1, 5, 3, then 2, 2, 2, the last without any spread.
const V c1 = {3, 1, 2, 8};
const V c2 = {1, 5, 2};
const V c3 = {4, 3, 2, 0, 9};

// In the second row the mean is 3 and the squared deviations add up to 8, which gives sqrt(8/3)
// with divisor 3 and exactly 2 with divisor 2.
TEST(RowCommands, ResultsForAsManyRowsAsTheShortestColumnHolds) {
    const Columns cols = {c1, c2, c3};
    ed::RowPlan plan = ed::planRowCommand(cols, 1, 0, true);  // RSUM C1-C3 C4
    ASSERT_EQ(plan.fault, Fault::none);
    EXPECT_TRUE(plan.intoColumn);
    EXPECT_EQ(plan.rows, 3u);
    struct Case {
        RowWord word;
        V expected;
    };
    const std::vector<Case> cases = {
        {RowWord::sum, {8, 9, 6}},
        {RowWord::mean, {8.0 / 3, 3, 2}},
        {RowWord::median, {3, 3, 2}},
        {RowWord::minimum, {1, 1, 2}},
        {RowWord::maximum, {4, 5, 2}},
        {RowWord::popSd, {std::sqrt(14.0 / 9), std::sqrt(8.0 / 3), 0}},
        {RowWord::sampleSd, {std::sqrt(14.0 / 6), 2, 0}},
    };
    for (const Case& c : cases) {
        V got = ed::rowResults(cols, plan.rows, c.word);
        // Stops the test before the loop could index past the end of a result of the wrong length.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << i;
    }
}

TEST(RowCommands, DescriptionOfOneRow) {
    // A row of 3, 1, 4, 1, 5: count 5, sum 14, mean 2.8, median 3, sd 1.6 and about 1.789.
    const V a = {3}, b = {1}, c = {4}, d = {1}, e = {5};
    const Columns cols = {a, b, c, d, e};
    ed::RowPlan plan = ed::planRowCommand(cols, 1, 1, false);  // RDES 1 C1-C5
    ASSERT_EQ(plan.fault, Fault::none);
    EXPECT_FALSE(plan.intoColumn);
    EXPECT_EQ(plan.row, 1);
    // The squared deviations from 2.8 add up to 12.8: divided by 5 that is 2.56, the square of
    // 1.6, and divided by 4 it is 3.2.
    const ed::RowSummary got = ed::summariseRow(ed::rowValues(cols, 1));
    EXPECT_EQ(got.count, 5u);
    EXPECT_EQ(got.minimum, 1);
    EXPECT_EQ(got.maximum, 5);
    EXPECT_EQ(got.sum, 14);
    EXPECT_DOUBLE_EQ(got.mean, 2.8);
    EXPECT_EQ(got.median, 3);
    EXPECT_DOUBLE_EQ(got.popSd, 1.6);
    EXPECT_NEAR(got.sampleSd, 1.78885438199983, 1e-13);  // sqrt(3.2), R
}

TEST(RowCommands, EvenCountMedianIsTheMeanOfTheMiddleTwo) {
    // The values are unsorted, so the middle pair 2 and 4 has to be found by order and not by
    // position.
    EXPECT_EQ(ed::summariseRow(V{9, 1, 4, 2}).median, 3);
    EXPECT_EQ(ed::summariseRow(V{-1, 7}).median, 3);
}

// The first column is numbered 5 here, so an empty second column must be reported as 6. Refusals
// that concern no particular column or row leave the number at 0. The row -1 is refused even with
// Cz present, because only a VALUE1 of 0 selects the column form.
TEST(RowCommands, ArgumentChecks) {
    const Columns cols = {c1, c2, c3};
    struct Case {
        Columns columns;
        double value1;
        bool haveCz;
        Fault fault;
        long long number;
    };
    const V empty;
    const std::vector<Case> cases = {
        {{c1}, 1, false, Fault::twoColumns, 0},
        {cols, 0, false, Fault::noRowOrDestination, 0},
        {cols, 4, false, Fault::rowNotInColumns, 4},   // C2 holds 3 rows
        {cols, -1, true, Fault::rowNotInColumns, -1},
        {cols, 0.5, false, Fault::rowNotInColumns, 0},
        {{c1, empty, c3}, 0, true, Fault::noData, 6},  // columns C5-C7: C6 empty
    };
    for (const Case& c : cases) {
        ed::RowPlan plan = ed::planRowCommand(c.columns, 5, c.value1, c.haveCz);
        EXPECT_EQ(plan.fault, c.fault) << c.value1;
        EXPECT_EQ(plan.number, c.number) << c.value1;
    }
    // A row given together with Cz describes that row and writes no results.
    ed::RowPlan both = ed::planRowCommand(cols, 1, 2, true);
    EXPECT_EQ(both.fault, Fault::none);
    EXPECT_FALSE(both.intoColumn);
}

TEST(RowCommands, DeviationsKeepTheirDigitsForLargeValues) {
    // Sum of squares minus the squared sum would lose every digit here.
    ed::RowSummary s = ed::summariseRow(V{1e9 + 1, 1e9 + 2, 1e9 + 3});
    // Squares near 1e18 lie 128 apart in a double, whereas the squared deviations add up to just
    // 2.
    EXPECT_NEAR(s.sampleSd, 1.0, 1e-9);
    EXPECT_NEAR(s.popSd, std::sqrt(2.0 / 3), 1e-9);
}

TEST(RowCommands, AgreeWithR) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript not installed";
    const std::vector<V> rows = {{2.5, -1, 7, 7, 0.25}, {1e6 + 0.5, 1e6 - 0.5, 1e6 + 2}, {-3, -8}, {4, 4, 4, 4, 9, 1}};
    std::ostringstream script;
    // 17 significant digits let R read back the same doubles that the C++ side uses.
    script.precision(17);
    for (const V& r : rows) {
        script << "x <- c(";
        for (std::size_t i = 0; i < r.size(); ++i) script << (i ? "," : "") << r[i];
        // R's sd divides by n - 1, so the factor sqrt((n - 1) / n) turns it into the population
        // figure.
        script << "); n <- length(x); cat(sprintf('%.15g', c(sum(x), mean(x), median(x), min(x), max(x), "
                  "sd(x) * sqrt((n - 1) / n), sd(x))), '\\n')\n";
    }
    auto r = testing_support::runR(script.str());
    ASSERT_TRUE(r.has_value());
    // R's output is one flat list with seven figures per row; figure j of row i is at i * 7 + j.
    ASSERT_EQ(r->size(), rows.size() * 7);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ed::RowSummary s = ed::summariseRow(rows[i]);
        // The order must match the figures in the R script, since they are compared by position.
        const V ours = {s.sum, s.mean, s.median, s.minimum, s.maximum, s.popSd, s.sampleSd};
        // The tolerance is absolute up to 1 and relative above it: a sum of 3000002 may differ by
        // about 0.003.
        for (std::size_t j = 0; j < 7; ++j)
            EXPECT_NEAR(ours[j], (*r)[i * 7 + j], 1e-9 * std::max(1.0, std::fabs(ours[j]))) << i << " " << j;
    }
}

}  // namespace
