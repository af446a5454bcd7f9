/*
 * Checks how cases are counted into a table, the statistics taken from it and the CSV records made
 * of it, all without a console. A test states its table as a grid of counts, which fromCounts
 * unfolds into single cases; cases with missing or outlying codes are added by hand before build
 * counts them. One test sends the same raw cases to R in a single script and reads back one flat
 * run of numbers, so what the script prints and what the loops read must stay in the same order.
 */
#include "cross/crosstab.h"

#include "cross/layout.h"
#include "survey/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/rscript.h"

namespace {

using cross::Crosstab;

// Entry i of rows and entry i of cols are one case, so the two vectors must stay equally long; add
// pushes to both.
struct Cases {
    std::vector<std::int16_t> rows, cols;
    void add(int r, int c, int times = 1) {
        for (int i = 0; i < times; ++i) {
            rows.push_back(static_cast<std::int16_t>(r));
            cols.push_back(static_cast<std::int16_t>(c));
        }
    }
    // Without arguments 0 is the missing code of both variables, so a table that uses 0 as a real
    // code has to name another, as the nine by nine test below does with -1.
    Crosstab build(int rowMissing = 0, int colMissing = 0) const {
        return Crosstab::build(rows, static_cast<std::int16_t>(rowMissing), cols,
                               static_cast<std::int16_t>(colMissing));
    }
};

// Cases laid out as a table of counts whose first row and column are the given codes.
Cases fromCounts(int rowMin, int colMin, const std::vector<std::vector<int>>& counts) {
    // A zero count adds no case, so outer zeros do not widen the span: {{7, 0}} from code 1 yields
    // column 1 alone. Zeros further in survive because the codes around them are present.
    Cases d;
    for (std::size_t i = 0; i < counts.size(); ++i)
        for (std::size_t j = 0; j < counts[i].size(); ++j)
            d.add(rowMin + static_cast<int>(i), colMin + static_cast<int>(j), counts[i][j]);
    return d;
}

// Each variable's range comes from its own codes that are not missing, even when the other code of
// the case is; a case with one or two missing codes counts once as missing. The range starts at 99
// down to 0, which shows where no code moves it: no usable row code leaves 99 and 0, and codes -3
// and -1 leave the maximum at 0.
TEST(CrosstabBuild, RangesMissingAndRejections) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pairs;
        int rowMissing, colMissing;
        int rowMin, rowMax, colMin, colMax;
        std::int64_t missing;
        bool rowNegative, tooWide;
    };
    const Case cases[] = {
        {"3 x 2, nothing missing", {{1, 1}, {2, 1}, {3, 2}, {1, 2}}, 0, 0, 1, 3, 1, 2, 0, false, false},
        // The row is missing, yet its column code widens the column range.
        {"missing row, usable column", {{1, 1}, {1, 2}, {0, 5}}, 0, 0, 1, 1, 1, 5, 1, false, false},
        {"both missing counts once", {{1, 1}, {0, 0}, {0, 3}}, 0, 0, 1, 1, 1, 3, 2, false, false},
        {"no usable row code", {{0, 1}, {0, 2}}, 0, 0, 99, 0, 1, 2, 2, false, false},
        {"only negative codes reach 0", {{-3, 1}, {-1, 1}}, 0, 0, -3, 0, 1, 1, 0, true, false},
        {"own negative missing code is no code", {{-1, 1}, {1, 1}, {2, 1}}, -1, 0, 1, 2, 1, 1, 1, false, false},
        {"ten codes are too many", {{1, 1}, {10, 1}}, 0, 0, 1, 10, 1, 1, 0, false, true},
        {"nine codes from 12 fit", {{12, 1}, {20, 1}}, 0, 0, 12, 20, 1, 1, 0, false, false},
        {"missing code 99 outside the data", {{3, 1}, {5, 2}, {99, 1}}, 99, 0, 3, 5, 1, 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cases d;
        for (auto [r, col] : c.pairs) d.add(r, col);
        const Crosstab t = d.build(c.rowMissing, c.colMissing);
        EXPECT_EQ(t.rows().min, c.rowMin);
        EXPECT_EQ(t.rows().max, c.rowMax);
        EXPECT_EQ(t.cols().min, c.colMin);
        EXPECT_EQ(t.cols().max, c.colMax);
        EXPECT_EQ(t.missing(), c.missing);
        EXPECT_EQ(t.valid(), static_cast<std::int64_t>(c.pairs.size()) - c.missing);
        EXPECT_EQ(t.rows().negative, c.rowNegative);
        EXPECT_EQ(t.rows().tooWide(), c.tooWide);
        // Only the width stops the counting here. The table with negative codes and the one
        // without a usable row code are counted all the same, so counted() alone does not tell
        // that a table can be printed.
        EXPECT_EQ(t.counted(), !c.tooWide);
    }
}

TEST(Crosstab, HighCodesAreCountedRelativeToMin) {
    Cases d = fromCounts(12, 0, {{1, 0, 0, 0, 0, 0, 0, 0, 2}});
    d.add(20, 8, 3);
    d.add(16, 4, 5);
    const Crosstab t = d.build(-1, -1);
    ASSERT_TRUE(t.counted());
    EXPECT_EQ(t.count(12, 0), 1);
    EXPECT_EQ(t.count(12, 8), 2);
    EXPECT_EQ(t.count(20, 8), 3);
    EXPECT_EQ(t.count(16, 4), 5);
    EXPECT_EQ(t.rowTotal(12), 3);
    EXPECT_EQ(t.colTotal(8), 5);
    EXPECT_EQ(t.cells(), 81);
    // Codes outside the table read as empty rather than off its edge.
    EXPECT_EQ(t.count(11, 0), 0);
    EXPECT_EQ(t.count(21, 8), 0);
    EXPECT_EQ(t.rowTotal(30), 0);
}

// Rows 3 and 4 lie inside the span but hold no case.
TEST(Crosstab, EmptyRowsAndColumnsInsideTheSpan) {
    // Row 2 is 8, 0, 4 and row 5 is 2, 0, 6: 20 cases, row totals 12 and 8, column totals 10, 0
    // and 10.
    Cases d = fromCounts(2, 1, {{8, 0, 4}});
    d.add(5, 1, 2);
    d.add(5, 3, 6);
    const Crosstab t = d.build();
    ASSERT_EQ(t.rows().codes(), 4);
    for (int c = 1; c <= 3; ++c) {
        // The row percentage and the contribution would come out as 0 / 0 here, so 0 is demanded
        // outright; a NaN from one cell would spoil the chi-square sum of the whole table.
        EXPECT_EQ(t.expected(3, c).value(), 0.0);
        EXPECT_EQ(t.contribution(4, c), 0.0);
        EXPECT_EQ(t.rowPercent(3, c).value(), 0.0);
    }
    EXPECT_EQ(t.colPercent(2, 2).value(), 0.0);  // column 2 is empty too
    EXPECT_DOUBLE_EQ(t.rowPercent(2, 1).value(), 8.0 / 12 * 100);
    EXPECT_DOUBLE_EQ(t.totalPercent(5, 3).value(), 30.0);
    EXPECT_DOUBLE_EQ(t.rowShare(4).value(), 0.0);
    EXPECT_DOUBLE_EQ(t.colShare(3).value(), 50.0);
    // E below 5: the six cells of rows 3 and 4, column 2 of row 2, and all of
    // row 5 (E = 4, 0, 4).
    EXPECT_EQ(t.summary().smallCells, 10);
    // Empty rows and columns keep their place in the degrees of freedom: (4 - 1) x (3 - 1) = 6.
    EXPECT_EQ(t.degreesOfFreedom(), 6);
}

TEST(Crosstab, SingleRowOrColumnIsTestedAgainstEqualFrequencies) {
    // With one row, total times total over all cases would only give back each count and a
    // chi-square of 0. The cases are spread evenly instead: 33 over four columns is 8.25 each, on
    // 4 - 1 degrees of freedom.
    const Crosstab row = fromCounts(1, 1, {{7, 12, 5, 9}}).build();
    for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(row.expected(1, c).value(), 33.0 / 4);
    EXPECT_EQ(row.degreesOfFreedom(), 3);

    const Crosstab col = fromCounts(1, 1, {{3}, {8}, {6}, {0}, {4}}).build();
    for (int r = 1; r <= 5; ++r) EXPECT_DOUBLE_EQ(col.expected(r, 1).value(), 21.0 / 5);
    EXPECT_EQ(col.degreesOfFreedom(), 4);

    // A single cell expects its own count, leaving nothing to test: chi-square 0 on 0 degrees of
    // freedom has significance 1. The two added cases have the missing row code 0 and stay out of
    // the 7.
    Cases d = fromCounts(1, 2, {{7}});
    d.add(0, 2, 2);
    const Crosstab one = d.build();
    EXPECT_DOUBLE_EQ(one.expected(1, 2).value(), 7.0);
    EXPECT_EQ(one.summary().chiSquare, 0.0);
    EXPECT_EQ(one.summary().smallCells, 0);
    EXPECT_EQ(one.degreesOfFreedom(), 0);
    EXPECT_EQ(Crosstab::significance(one.summary().chiSquare, 0), 1.0);
}

TEST(Crosstab, AnExpectedValueOfExactlyFiveIsNotSmall) {
    // Row totals 5 and 72, every valid case in column 1; column 2 exists only
    // through a case whose row code is missing. E[1,1] = 5 / 77 * 77, which
    // floating point makes 4.999999999999999.
    Cases d = fromCounts(1, 1, {{5, 0}, {72, 0}});
    d.add(0, 2);
    Crosstab t = d.build();
    ASSERT_EQ(t.valid(), 77);
    EXPECT_NEAR(t.expected(1, 1).value(), 5.0, 1e-12);
    // In whole numbers the question is whether 5 x 77 is below 5 x 77, and it is not. Comparing
    // the floating-point quotient with 5 would say yes and report a third small cell.
    EXPECT_FALSE(t.expectedBelowFive(1, 1));
    EXPECT_TRUE(t.expectedBelowFive(1, 2));  // an empty column: E is 0
    EXPECT_EQ(t.summary().smallCells, 2);    // the two cells of column 2
}

// On 2 degrees of freedom the upper tail is exactly exp(-x / 2), so 3.590 must give about 0.166.
// At 176 the result is a plain 0; with 150 degrees of freedom the true tail there is still several
// percent, so the 0 comes from a bound and not from underflow.
TEST(Crosstab, SignificanceBounds) {
    EXPECT_EQ(Crosstab::significance(0, 4), 1.0);
    EXPECT_NEAR(Crosstab::significance(3.590, 2), std::exp(-1.795), 2e-6);
    EXPECT_GT(Crosstab::significance(175.9, 150), 0.0);
    EXPECT_EQ(Crosstab::significance(176, 150), 0.0);
    EXPECT_EQ(Crosstab::significance(1e6, 1), 0.0);
}

// R's chisq.test(correct = FALSE) gives NaN for a table with an empty row or
// column, while here an empty cell contributes 0: so R tests the table with
// its empty rows and columns removed, and the significance uses this module's
// d.f. for the whole span. A single row or column is R's test of equal
// proportions on that vector.
TEST(Crosstab, MatchesRChisqTest) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript is not installed";
    struct Case {
        const char* what;
        int rowMin, colMin;
        std::vector<std::vector<int>> counts;
        int df;
        bool emptyLines;
    };
    std::vector<std::vector<int>> big(9, std::vector<int>(9));
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) big[i][j] = (i * 7 + j * 3) % 11 + 1;
    const std::vector<Case> cases = {
        {"worked example", 1, 1, {{10, 4, 6}, {5, 9, 6}}, 2, false},
        {"3 x 4 with a zero cell", 1, 1, {{12, 5, 0, 3}, {7, 9, 4, 1}, {2, 6, 11, 8}}, 6, false},
        {"empty rows inside", 2, 1, {{8, 3, 5}, {0, 0, 0}, {0, 0, 0}, {2, 9, 4}}, 6, true},
        {"empty column inside", 1, 1, {{4, 0, 6, 2}, {3, 0, 1, 7}, {5, 0, 2, 2}}, 6, true},
        {"9 x 9 on codes 12..20", 12, 3, big, 64, false},
        {"single row", 1, 1, {{7, 12, 5, 9}}, 3, false},
        {"single column", 1, 1, {{3}, {8}, {6}}, 2, false},
    };
    constexpr int kMissing = 99;
    // For each table R prints rows, columns, missing cases, chi-square, its own d.f. and p, the p
    // on the d.f. given, then counts and expected values. R lists a matrix by columns, so both are
    // turned with t() to match loops that read by rows; the test result also named t does not hide
    // the function, as R skips non-functions in a call. Seventeen digits carry a double over
    // unchanged.
    std::string script =
        "one <- function(r, c, mr, mc, df) {\n"
        "  rr <- r[r != mr]; cc <- c[c != mc]\n"
        "  lo1 <- min(99, rr); hi1 <- max(0, rr); lo2 <- min(99, cc); hi2 <- max(0, cc)\n"
        "  ok <- r != mr & c != mc\n"
        "  m <- unclass(table(factor(r[ok], levels = lo1:hi1), factor(c[ok], levels = lo2:hi2)))\n"
        "  if (nrow(m) == 1 || ncol(m) == 1) {\n"
        "    t <- suppressWarnings(chisq.test(as.vector(m)))\n"
        "    e <- matrix(t$expected, nrow(m), ncol(m))\n"
        "  } else {\n"
        "    kr <- rowSums(m) > 0; kc <- colSums(m) > 0\n"
        "    t <- suppressWarnings(chisq.test(m[kr, kc, drop = FALSE], correct = FALSE))\n"
        "    e <- matrix(0, nrow(m), ncol(m)); e[kr, kc] <- t$expected\n"
        "  }\n"
        "  cat(sprintf('%.17g', c(nrow(m), ncol(m), sum(!ok), t$statistic, t$parameter, t$p.value,\n"
        "      pchisq(t$statistic, df, lower.tail = FALSE), as.vector(t(m)), as.vector(t(e)))), '\\n')\n"
        "}\n";
    std::vector<Cases> data;
    for (const Case& c : cases) {
        Cases d = fromCounts(c.rowMin, c.colMin, c.counts);
        // Four missing cases: two lack the row, one the column, one both. The codes beside them
        // already occur in the table, so its span stays as it is.
        d.add(kMissing, c.colMin, 2);
        d.add(c.rowMin, kMissing);
        d.add(kMissing, kMissing);
        auto list = [](const std::vector<std::int16_t>& v) {
            std::string s = "c(";
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) s += ',';
                s += std::to_string(v[i]);
            }
            return s + ")";
        };
        script += "one(" + list(d.rows) + ", " + list(d.cols) + ", 99, 99, " + std::to_string(c.df) + ")\n";
        data.push_back(std::move(d));
    }
    auto r = testing_support::runR(script);
    ASSERT_TRUE(r.has_value());

    std::size_t at = 0;
    auto next = [&] { return at < r->size() ? (*r)[at++] : NAN; };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        const Crosstab t = data[k].build(kMissing, kMissing);
        // Declarators in one statement are initialised from left to right, so rows are read before
        // columns; the line with x2 relies on the same rule.
        const int nrow = static_cast<int>(next()), ncol = static_cast<int>(next());
        ASSERT_EQ(t.rows().codes(), nrow);
        ASSERT_EQ(t.cols().codes(), ncol);
        EXPECT_EQ(t.missing(), static_cast<std::int64_t>(next()));
        const double x2 = next(), dfR = next(), pR = next(), pModule = next();
        const cross::ChiSummary s = t.summary();
        EXPECT_NEAR(s.chiSquare, x2, 1e-10 * x2);
        EXPECT_EQ(t.degreesOfFreedom(), c.df);
        // For the 4 x 3 table with two empty rows R tests 2 x 3 on 2 degrees of freedom against 6
        // here, so its own p cannot be compared.
        if (!c.emptyLines) {
            EXPECT_EQ(c.df, static_cast<int>(dfR));
            EXPECT_NEAR(Crosstab::significance(s.chiSquare, c.df), pR, 2e-6);
        }
        EXPECT_NEAR(Crosstab::significance(s.chiSquare, c.df), pModule, 2e-6);
        for (int i = 0; i < nrow; ++i)
            for (int j = 0; j < ncol; ++j)
                EXPECT_EQ(t.count(t.rows().min + i, t.cols().min + j), static_cast<std::int64_t>(next()));
        for (int i = 0; i < nrow; ++i)
            for (int j = 0; j < ncol; ++j)
                EXPECT_NEAR(t.expected(t.rows().min + i, t.cols().min + j).value(), next(), 1e-9);
    }
    EXPECT_EQ(at, r->size());
}

}  // namespace

namespace {

std::vector<std::string> csvLines(const std::vector<common::CsvRecord>& records) {
    std::vector<std::string> lines;
    for (const auto& r : records) lines.push_back(r.line());
    return lines;
}

// Rows (10, 20) and (30, 40): the figures from the fractions (E 12, 18, 28,
// 42); R: chisq.test(correct = FALSE) gives 0.7937 on 1 df, p 0.3730.
TEST(CrosstabRecords, EveryFigureOfTheTableAndTheSummaryAsCsv) {
    // Entries count from 1: R's heading is entry 1 with the labels of its codes after it, C's
    // heading is entry 4. The TableHeading below points to these two.
    survey::LabelsList labels;
    for (auto [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"R", "Rows"}, {"R", "a"}, {"R", "b"}, {"C", "Columns"}, {"C", "x"}, {"C", "y"}})
        labels.add({name, text});
    const Crosstab t = fromCounts(1, 1, {{10, 20}, {30, 40}}).build();
    const cross::TableHeading h{labels, {"R", 1}, {"C", 4}, "DATA.TXT"};
    const auto got = csvLines(cross::crosstabRecords(t, h));
    const std::string T = "crosstab of R by C,";
    auto cell = [&](const std::string& at, const std::vector<std::string>& figures) {
        const char* names[] = {"count", "row percent", "column percent", "total percent", "expected",
                               "chi-square contribution"};
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < figures.size(); ++i) lines.push_back(T + at + names[i] + "," + figures[i] + "\r\n");
        return lines;
    };
    std::vector<std::string> want;
    // Cell (1, 1) holds 10 of 30 in its row, 10 of 40 in its column and 10 of 100 in all; it
    // expects 30 x 40 / 100 = 12 and contributes 4 / 12. The totals of a row follow its cells, the
    // column totals come after the last row.
    for (const auto& block : {cell("1,a,1,x,", {"10", "33.333333333333336", "25", "10", "12", "0.3333333333333333"}),
                              cell("1,a,2,y,", {"20", "66.66666666666667", "33.333333333333336", "20", "18",
                                                "0.2222222222222222"}),
                              std::vector<std::string>{T + "1,a,TOTAL,,count,30\r\n", T + "1,a,TOTAL,,total percent,30\r\n"},
                              cell("2,b,1,x,", {"30", "42.857142857142854", "75", "30", "28", "0.14285714285714285"}),
                              cell("2,b,2,y,", {"40", "57.142857142857146", "66.66666666666667", "40", "42",
                                                "0.09523809523809523"}),
                              std::vector<std::string>{T + "2,b,TOTAL,,count,70\r\n", T + "2,b,TOTAL,,total percent,70\r\n",
                                                       T + "TOTAL,,1,x,count,40\r\n", T + "TOTAL,,1,x,total percent,40\r\n",
                                                       T + "TOTAL,,2,y,count,60\r\n", T + "TOTAL,,2,y,total percent,60\r\n",
                                                       T + "TOTAL,,TOTAL,,count,100\r\n", T + ",,,,missing cases,0\r\n"}})
        want.insert(want.end(), block.begin(), block.end());
    ASSERT_EQ(got.size(), want.size() + 5);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    const std::string C = "chi-square of R by C,,,,,";
    auto figure = [&](std::size_t i, const std::string& name) {
        const std::string prefix = C + name + ",";
        EXPECT_EQ(got[i].rfind(prefix, 0), 0u) << got[i];
        return std::stod(got[i].substr(prefix.size()));
    };
    // Each count is 2 off its expected value: 4 / 12 + 4 / 18 + 4 / 28 + 4 / 42.
    EXPECT_NEAR(figure(want.size(), "chi-square"), 0.79365079365079, 1e-12);
    EXPECT_EQ(figure(want.size() + 1, "df"), 1);
    EXPECT_NEAR(figure(want.size() + 2, "significance"), 0.3730, 5e-5);
    EXPECT_EQ(figure(want.size() + 3, "cells with expected below 5"), 0);
    EXPECT_EQ(figure(want.size() + 4, "cells"), 4);
}

}  // namespace
