/*
 * Checks the arithmetic behind two character plots: how values fall into histogram classes, and
 * how pairs of values land in the cells of a scattergram. The histogram tests build a Histogram
 * from values, a missing code, a minimum, a maximum and a class count, then compare bounds, counts
 * and bar lengths. The scattergram tests check offsets and scale factors first, then the cells
 * these lead to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/format.h"
#include "stats/histogram.h"
#include "stats/scatter.h"

namespace {

using common::fixed;
using stats::Histogram;

// Both ends are included, so range(1, 10) gives ten values.
std::vector<double> range(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST(Histogram, WholeNumberClasses) {
    // Minimum 1, maximum 10, 5 classes: w = 2, shifted by 1.
    const Histogram h(range(1, 10), -1, 1, 10, 5);
    EXPECT_TRUE(h.wide());
    // The span counts both ends: (10 - 1 + 1) / 5 = 2.
    EXPECT_DOUBLE_EQ(h.width(), 2);
    const char* lower[] = {"    8.0", "    6.0", "    4.0", "    2.0", "    0.0"};
    const char* upper[] = {"   10.0", "    7.0", "    5.0", "    3.0", "    1.0"};
    // Row 1 is the top class, so row = 6 - class here: 8, 9 and 10 share row 1, and row 5 holds 1
    // alone because the data has no 0.
    const std::int64_t counts[] = {3, 2, 2, 2, 1};
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(fixed(h.lower(row), 7, 1), lower[row - 1]);
        EXPECT_EQ(fixed(h.upper(row), 7, 1), upper[row - 1]);
        EXPECT_EQ(h.rowCount(row), counts[row - 1]);
    }
    // The counting rule puts each value in the row whose bounds hold it.
    EXPECT_EQ(h.classOf(10), 5);
    // 8 / 2 + 1 = 5 exactly, so a value on a lower bound belongs to the class it opens; 7 / 2 + 1
    // = 4.5 drops to 4.
    EXPECT_EQ(h.classOf(8), 5);
    EXPECT_EQ(h.classOf(7), 4);
    EXPECT_EQ(h.classOf(1), 1);
}

TEST(Histogram, NarrowClassesShowTheLowerBoundOnly) {
    // Minimum 0, maximum 1.9, 20 classes: w = 0.145, no shift.
    const Histogram h(std::vector<double>{0, 0.5, 1.9, 3.5}, -1, 0, 1.9, 20);
    EXPECT_FALSE(h.wide());
    EXPECT_DOUBLE_EQ(h.width(), 2.9 / 20);
    // Row 1 is class 20, which starts at 19 * 0.145 = 2.755; row 2 starts at 18 * 0.145 = 2.61.
    EXPECT_EQ(fixed(h.lower(1), 7, 1), "    2.8");
    EXPECT_EQ(fixed(h.lower(2), 7, 1), "    2.6");
    EXPECT_EQ(h.classOf(0), 1);
    EXPECT_EQ(h.classOf(0.5), 4);  // 0.5 / 0.145 + 1 = 4.45
    EXPECT_EQ(h.classOf(1.9), 14);
    EXPECT_EQ(h.classOf(3.5), 20);  // above the span: the top class
}

TEST(Histogram, ClassesAndValuesOutsideTheRange) {
    EXPECT_EQ(stats::clampClasses(0), 2);
    EXPECT_EQ(stats::clampClasses(-7), 2);
    EXPECT_EQ(stats::clampClasses(25), 20);
    EXPECT_EQ(stats::clampClasses(1'000'000'000'000LL), 20);
    // Too large for a 64-bit integer, so the limit must apply before a conversion to one.
    EXPECT_EQ(stats::clampClasses(1e300), 20);
    EXPECT_EQ(stats::clampClasses(7), 7);
    // Above the maximum: the top class; below the minimum: class 1, so the
    // rows still add up to the total.
    const Histogram h(std::vector<double>{-40, 3, 5, 1e300, -1e300, 9}, 9, 1, 10, 5);
    EXPECT_EQ(h.rowCount(1), 1);  // 1e300
    // 5 / 2 + 1 = 3.5 gives class 3, the middle row of five; 3 gives class 2, one row further
    // down.
    EXPECT_EQ(h.rowCount(3), 1);  // 5
    EXPECT_EQ(h.rowCount(4), 1);  // 3
    EXPECT_EQ(h.rowCount(5), 2);  // -40, -1e300
    std::int64_t total = 0;
    for (int row = 1; row <= 5; ++row) total += h.rowCount(row);
    EXPECT_EQ(total, 5);  // 9 is the missing-value code
}

// The span is maximum - minimum + 1. It must be positive and finite, since the class width is that
// span divided by the number of classes.
TEST(Histogram, UsableRange) {
    EXPECT_TRUE(stats::usableRange(1, 10));
    EXPECT_TRUE(stats::usableRange(5, 5));    // span 1
    EXPECT_TRUE(stats::usableRange(5, 4.5));  // span 0.5
    EXPECT_FALSE(stats::usableRange(5, 4));   // span 0
    EXPECT_FALSE(stats::usableRange(10, 1));
    EXPECT_FALSE(stats::usableRange(-1e308, 1e308));  // span beyond a real
}

// The cases fit a scale of largest / 30 + 1 in whole numbers, with stars as count / scale rounded
// down: 59 gives scale 2 and 29 stars, 60 gives scale 3 and 20.
TEST(Histogram, BarScale) {
    struct Case {
        std::int64_t largest, scale, starsOfLargest;
    };
    const Case cases[] = {{45, 2, 22}, {29, 1, 29}, {30, 2, 15}, {59, 2, 29}, {60, 3, 20}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        // Equal values fall in one class, so the number of values is the largest count.
        const Histogram h(std::vector<double>(static_cast<std::size_t>(c.largest), 1.0), -1, 1, 10, 5);
        EXPECT_EQ(h.largest(), c.largest);
        EXPECT_EQ(h.scale(), c.scale);
        EXPECT_EQ(h.stars(c.largest), c.starsOfLargest);
        EXPECT_LE(h.stars(c.largest), stats::kMaxBar);
    }
}

// A range other than 1 gets one added before it divides 63 columns or 18 lines: 1 to 10 gives 63 /
// 10. A range of exactly 1 divides 62 or 17 instead.
TEST(Scattergram, ScalingOffsets) {
    const std::vector<double> none;
    struct Case {
        const char* what;
        double acrossMin, acrossMax, upMin, upMax;
        int columnOffset, rowOffset;
        double horizontal, vertical;
    };
    const Case cases[] = {
        {"usual", 1, 10, 0, 17, 12, 4, 63.0 / 10, 1},
        {"range 1 has no shift", 3, 4, 1, 2, 12, 4, 62, 17},
        {"0/1 both", 0, 1, 0, 1, 15, 2, 62, 17},
        {"constant axis", 5, 5, 2, 2, 12, 4, 63, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The across axis comes first. The value list can be empty because these figures come from
        // the minimum and maximum.
        const auto s = stats::scatterScale({none, 0, c.acrossMin, c.acrossMax}, {none, 0, c.upMin, c.upMax});
        EXPECT_EQ(s.columnOffset, c.columnOffset);
        EXPECT_EQ(s.rowOffset, c.rowOffset);
        EXPECT_DOUBLE_EQ(s.horizontal, c.horizontal);
        EXPECT_DOUBLE_EQ(s.vertical, c.vertical);
    }
}

TEST(Scattergram, PointsInsideTheBox) {
    // First variable up, second across; the extremes land on columns 12 and
    // 74 and lines 21 and 4 (factors 1 and 1).
    const std::vector<double> up = {0, 17, 5, 5, 99}, across = {0, 62, 4, 4, 5};
    const auto g = stats::scatterPlot({across, -1, 0, 62}, {up, 99, 0, 17});
    EXPECT_TRUE(g.at(12, 21));
    EXPECT_TRUE(g.at(74, 4));
    EXPECT_TRUE(g.at(16, 25 - 9));  // (4, 5): column 12 + 4, row 4 + 5
    EXPECT_EQ(g.points(), 3u);  // two cases share a cell; 99 is missing
}

TEST(Scattergram, ZeroOneVariables) {
    const std::vector<double> v = {0, 1, 0, 1};
    const std::vector<double> w = {0, 1, 1, 0};
    const auto g = stats::scatterPlot({w, -1, 0, 1}, {v, -1, 0, 1});
    EXPECT_TRUE(g.at(15, 23));
    EXPECT_TRUE(g.at(77, 6));
    EXPECT_TRUE(g.at(77, 23));
    EXPECT_TRUE(g.at(15, 6));
    EXPECT_EQ(g.points(), 4u);
}

}  // namespace
