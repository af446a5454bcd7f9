// HISTogram: default and answered classes, counting, scaled bars and the
// lines written, from the worked examples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "worksheet/charts/histogram.h"

namespace {

using worksheet::Fault;
namespace ed = worksheet::charts;
using V = std::vector<double>;
using Counts = std::array<long long, ed::HistogramClasses>;

// Both ends are included, so range(0, 30) has 31 values.
V range(int from, int to) {
    V v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Drops the colours, so that whole tables can be compared as text.
std::vector<std::string> plain(const std::vector<ed::Line>& lines) {
    std::vector<std::string> out;
    for (const ed::Line& l : lines) out.push_back(ed::plainText(l));
    return out;
}

// The range is 10 - 1 + 1 = 10, which gives width 1 and first midpoint 1 - 1 + 0.5. The first
// class runs from 0 up to, but not including, 1 and so stays empty, while 10 needs the last class.
TEST(Histogram, OneToTenShowsItsEleventhLine) {
    const V x = range(1, 10);
    ed::DefaultClasses d = ed::defaultClasses(x);
    ASSERT_EQ(d.fault, Fault::none);
    EXPECT_EQ(d.classes.width, 1);
    EXPECT_EQ(d.classes.midpoint, 0.5);
    const Counts counts = ed::countClasses(x, d.classes);
    // The value 1 lies on an edge and goes up: (1 - 0.5 - 0.5) / 1 + 2 = 2.
    EXPECT_EQ(counts, (Counts{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    const std::vector<std::string> expected = {
        "",
        "Histogram of C1           ",
        "",
        "Middle of     Number of",
        " Interval   Observations",
        "",
        "     0.5         0   ",
        "     1.5         1   *",
        "     2.5         1   *",
        "     3.5         1   *",
        "     4.5         1   *",
        "     5.5         1   *",
        "     6.5         1   *",
        "     7.5         1   *",
        "     8.5         1   *",
        "     9.5         1   *",
        "    10.5         1   *",
        "",
    };
    // Six heading lines, eleven classes and the closing empty line; the ten blanks of the name
    // remain in the heading.
    EXPECT_EQ(plain(ed::histogramLines(1, "          ", d.classes, counts)), expected);
}

TEST(Histogram, AnsweredMidpointFiveIntervalTen) {
    const V x = range(0, 30);
    // Both defaults are replaced here, so the expected counts depend on the answers alone.
    const ed::Classes c = ed::answeredClasses(ed::defaultClasses(x).classes, "5", "10");
    EXPECT_EQ(c.midpoint, 5);
    EXPECT_EQ(c.width, 10);
    // 0-9.99, 10-19.99, 20-29.99 and 30 fall into the classes of 5, 15, 25 and 35.
    EXPECT_EQ(ed::countClasses(x, c), (Counts{10, 10, 10, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Values on both sides of the edges: -0.01 gives 0.999 and is left out, 109.99 gives 11.999
    // and is in class 11, 110 gives 12 and is left out.
    EXPECT_EQ(ed::countClasses(V{9.99, 10, 19.99, -0.01, 109.99, 110}, c), (Counts{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const std::vector<std::string> lines = plain(ed::histogramLines(4, "'age'     ", c, ed::countClasses(x, c)));
    EXPECT_EQ(lines[1], "Histogram of C4 'age'     ");
    // The heading takes indexes 0 to 5, so class k stands at index k + 5 as long as no bar above
    // it is scaled.
    EXPECT_EQ(lines[6], "     5.0        10   **********");
    EXPECT_EQ(lines[9], "    35.0         1   *");
    EXPECT_EQ(lines[16], "");  // class 11 empty: no midpoint, no count
}

TEST(Histogram, DefaultClassesForWideAndNarrowRanges) {
    struct Case {
        V x;
        double midpoint, width;
    };
    // The expected midpoint is spelled as min - 1 + w/2. For -20 and 9 the width is 30 / 10 = 3
    // and the midpoint -19.5.
    const std::vector<Case> cases = {
        {{0, 99}, -1 + 5, 10},           // R = 100
        {{2, 4, 3}, 1.5, 1},             // R = 3 < 10: w = 1
        {{7, 7}, 6.5, 1},                // one distinct value
        {{-20, 9}, -21 + 1.5, 3},        // R = 30
        {{2e10, 3e10}, 2e10 - 1 + (1e10 + 1) / 20, (1e10 + 1) / 10},  // extremes from the first value
    };
    for (const Case& c : cases) {
        ed::DefaultClasses d = ed::defaultClasses(c.x);
        // Compared with a small tolerance, since the last case halves the width in another order
        // of operations than the code. The first value of the column names the case when a check
        // fails.
        EXPECT_DOUBLE_EQ(d.classes.midpoint, c.midpoint) << c.x[0];
        EXPECT_DOUBLE_EQ(d.classes.width, c.width) << c.x[0];
    }
}

TEST(Histogram, RegressionEmptyColumnIsRefused) {
    ed::DefaultClasses d = ed::defaultClasses(V{});
    EXPECT_EQ(d.fault, Fault::noData);
    // The difference of these two values, 2e308, is beyond a double and becomes infinity, which
    // leaves no usable width.
    EXPECT_EQ(ed::defaultClasses(V{-1e308, 1e308}).fault, Fault::valuesTooLarge);
}

TEST(Histogram, InvalidAnswersKeepTheDefaults) {
    // Values unlike those in the answers, so a kept default can be told from an accepted number.
    const ed::Classes defaults{0.5, 1};
    struct Case {
        const char* midpoint;
        const char* interval;
        double m, w;
    };
    // Each row mixes the two answers to show that they are judged separately: "-3" is taken as
    // midpoint although the "0" beside it is turned down. "3,5" stops at the comma and gives 3.
    const std::vector<Case> cases = {
        {"", "", 0.5, 1},
        {"abc", "x", 0.5, 1},
        {"  2.5", " 4", 2.5, 4},
        {"-3", "0", -3, 1},      // an interval of 0 cannot divide
        {"7", "-2", 7, 1},
        {"1e999", "inf", 0.5, 1},
        {"nan", "nan", 0.5, 1},
        {"12abc", "3,5", 12, 3},  // the leading number counts
    };
    for (const Case& c : cases) {
        ed::Classes got = ed::answeredClasses(defaults, c.midpoint, c.interval);
        EXPECT_EQ(got.midpoint, c.m) << c.midpoint;
        EXPECT_EQ(got.width, c.w) << c.interval;
    }
}

TEST(Histogram, FarValuesAndNonNumbersAreNotCounted) {
    const ed::Classes c{0.5, 1};
    // Only 3 is counted: (3 - 0.5 - 0.5) / 1 + 2 = 4, the fourth class. The far values lie outside
    // the limits, and NaN fails both comparisons.
    EXPECT_EQ(ed::countClasses(V{1e300, -1e300, NAN, INFINITY, 3}, c), (Counts{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Histogram, BarsFromSixtyOnAreScaled) {
    struct Case {
        long long count, stars, scale;
        bool scaled;
    };
    // 59 and 60 sit on the two sides of the limit: both have scale 1, but only 60 counts as
    // scaled. For 1000, 16.67 rounds to 17 and 1000 / 17 = 58.8 to 59 stars.
    const std::vector<Case> cases = {
        {0, 0, 1, false}, {59, 59, 1, false}, {60, 60, 1, true},
        {90, 45, 2, true}, {100, 50, 2, true}, {1000, 59, 17, true},
    };
    for (const Case& c : cases) {
        ed::Bar b = ed::barFor(c.count);
        EXPECT_EQ(b.stars, c.stars) << c.count;
        EXPECT_EQ(b.scale, c.scale) << c.count;
        EXPECT_EQ(b.scaled, c.scaled) << c.count;
    }
    Counts counts{};
    // Index 1 is the second class, whose line follows the six heading lines and the first class.
    counts[1] = 100;
    const std::vector<std::string> lines = plain(ed::histogramLines(1, "          ", {0.5, 1}, counts));
    EXPECT_EQ(lines[7], "     1.5       100   " + std::string(50, '*'));
    // The scale line comes directly under its bar and moves the later classes down by one. The
    // scale is two characters wide, hence the double space before the 2.
    EXPECT_EQ(lines[8], std::string(26, ' ') + "'*' = approx  2 cases");
}

}  // namespace
