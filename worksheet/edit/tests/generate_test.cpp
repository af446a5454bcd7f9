// GENErate, DEFIne, IRANdom and URANdom, with the worked examples and a
// chi-square check of the generator's uniformity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/chisq.h"
#include "worksheet/edit/generate.h"

namespace {

using worksheet::Fault;
namespace ed = worksheet::edit;

// One row of the GENErate table: the two values as typed and the full column they must give. A
// value2 not above 0 counts as left out, so the run then goes from 1 to value1.
struct GenerateCase {
    double value1, value2;
    std::vector<double> expected;
};

TEST(Generate, WholeNumbersFromOneOrFromValue1ToValue2) {
    const std::vector<GenerateCase> cases = {
        {5, 0, {1, 2, 3, 4, 5}},       // GENE 5 C1
        {3, 7, {3, 4, 5, 6, 7}},       // GENE 3 7 C1
        {-2, 2, {-2, -1, 0, 1, 2}},    // GENE -2 2 C1
        {3.9, 0, {1, 2, 3}},           // whole parts
        {1.5, 3.7, {1, 2, 3}},
        {0, 2, {0, 1, 2}},
    };
    // The limit of 100 rows is far above the longest case, so only the bounds decide these
    // results.
    for (const GenerateCase& c : cases) {
        ed::ColumnResult r = ed::generate(c.value1, c.value2, 100);
        EXPECT_EQ(r.fault, Fault::none) << c.value1 << " " << c.value2;
        EXPECT_EQ(r.values, c.expected) << c.value1 << " " << c.value2;
    }
}

TEST(Generate, RefusesNothingAndMoreThanMaxRows) {
    EXPECT_EQ(ed::generate(7, 3, 100).fault, Fault::nothingToGenerate);
    // With both values 0 the run would be 1..0, which is empty.
    EXPECT_EQ(ed::generate(0, 0, 100).fault, Fault::nothingToGenerate);
    EXPECT_EQ(ed::generate(-5, -1, 100).fault, Fault::nothingToGenerate);  // VALUE2 not above 0: 1..-5
    // The limit is inclusive: 10 rows fill a MaxRows of 10, and the eleventh is refused.
    EXPECT_EQ(ed::generate(10, 0, 10).values.size(), 10u);
    EXPECT_EQ(ed::generate(11, 0, 10).fault, Fault::tooLong);
    // A span of about 2e300 fits no integer type, so the length has to be judged as a double
    // before any conversion.
    EXPECT_EQ(ed::generate(-1e300, 1e300, 10).fault, Fault::tooLong);
    EXPECT_EQ(ed::generate(NAN, 0, 10).fault, Fault::nothingToGenerate);
}

TEST(Define, CountDefaultsToMaxRows) {
    EXPECT_EQ(ed::define(7, 0, 6).values, std::vector<double>(6, 7));   // DEFI 7 C2
    EXPECT_EQ(ed::define(7, 4, 6).values, std::vector<double>(4, 7));   // DEFI 7 4 C2
    // The count 3.9 is cut to 3, while the value 2.5 keeps its decimals.
    EXPECT_EQ(ed::define(2.5, 3.9, 6).values, std::vector<double>(3, 2.5));
    EXPECT_EQ(ed::define(7, -3, 6).values.size(), 6u);                  // not above 0
    // DEFI 40 C1 with MaxRows below 40: the value is 40, the rows MaxRows, no warning.
    ed::ColumnResult r = ed::define(40, 0, 30);
    EXPECT_EQ(r.fault, Fault::none);
    EXPECT_EQ(r.values, std::vector<double>(30, 40));
    // An explicit count above MaxRows is refused here, whereas the random draws below cut it and
    // warn.
    EXPECT_EQ(ed::define(1, 31, 30).fault, Fault::tooLong);
    EXPECT_EQ(ed::define(1, INFINITY, 30).fault, Fault::tooLong);
}

struct DrawCase {
    bool uniform;
    double value1;
    std::size_t count;
    bool reduced;
    Fault fault;
};

TEST(RandomDraws, CountIsCutToMaxRowsWithAWarning) {
    const std::vector<DrawCase> cases = {
        {true, 40, 30, true, Fault::none},     // URAN 40 C1 with MaxRows 30
        {true, 0, 30, false, Fault::none},     // URAN without a count fills MaxRows
        {true, 12.8, 12, false, Fault::none},
        {true, 30, 30, false, Fault::none},
        {false, 40, 30, true, Fault::none},
        {false, 0, 0, false, Fault::none},
        {false, 1e300, 30, true, Fault::none},
        {true, -4, 0, false, Fault::negativeCount},
        {false, -4, 0, false, Fault::negativeCount},
    };
    for (const DrawCase& c : cases) {
        // Both functions get a MaxRows of 30. They part at a count of 0: the uniform draw fills
        // all 30 rows, the integer draw gives none, and neither is a fault.
        ed::DrawCount d = c.uniform ? ed::uniformDrawCount(c.value1, 30) : ed::integerDrawCount(c.value1, 30);
        EXPECT_EQ(d.fault, c.fault) << c.value1;
        EXPECT_EQ(d.count, c.count) << c.value1;
        EXPECT_EQ(d.reduced, c.reduced) << c.value1;
    }
}

TEST(RandomDraws, IntegersStayInTheirRangeAndReachBothEnds) {
    worksheet::math::RandomSource random(12345);
    // With six possible values, the chance that 2000 draws miss a given end is (5/6)^2000, about
    // 1e-158, so checking both ends is no gamble.
    ed::ColumnResult r = ed::integerColumn(random, 2000, 3.7, 8.2);  // whole parts 3..8
    ASSERT_EQ(r.fault, Fault::none);
    ASSERT_EQ(r.values.size(), 2000u);
    // The starting values lie beyond the range on the wrong sides, so the first draw replaces
    // both.
    double lo = 99, hi = -99;
    for (double v : r.values) {
        EXPECT_EQ(v, std::trunc(v));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 8);
    EXPECT_EQ(ed::integerColumn(random, 5, 4, 4).values, std::vector<double>(5, 4));
    EXPECT_EQ(ed::integerColumn(random, 5, -2, -6).fault, Fault::emptyRange);
}

TEST(RandomDraws, UniformValuesLieInZeroToOne) {
    worksheet::math::RandomSource random(7);
    for (double v : ed::uniformColumn(random, 10000)) {
        EXPECT_GE(v, 0.0);
        // The upper end is excluded; the cell index v * 20 in the chi-square test relies on this.
        EXPECT_LT(v, 1.0);
    }
}

TEST(RandomDraws, SameSeedGivesTheSameValues) {
    // Two separate sources, so that equality comes from the seed and not from shared state.
    worksheet::math::RandomSource a(99), b(99);
    EXPECT_EQ(ed::uniformColumn(a, 20), ed::uniformColumn(b, 20));
}

// Pearson's statistic of counts against equal expected counts.
double chiSquare(const std::vector<long long>& counts, double expected) {
    double chi = 0;
    // With 20000 expected, a count of 20100 adds 100 * 100 / 20000 = 0.5.
    for (long long n : counts) chi += (static_cast<double>(n) - expected) * (static_cast<double>(n) - expected) / expected;
    return chi;
}

TEST(RandomDraws, ChiSquareAcceptsUniformityOfALargeDraw) {
    // The fixed seed makes the outcome the same on each run.
    worksheet::math::RandomSource random(20261222);
    const std::size_t draws = 200000;
    std::vector<long long> whole(10), unit(20);
    // Values 1..10 become indexes 0..9; a value outside that range would write outside the vector.
    for (double v : ed::integerColumn(random, draws, 1, 10).values) ++whole[static_cast<std::size_t>(v) - 1];
    // Twenty cells of width 0.05: 0.37 * 20 = 7.4 counts in cell 7.
    for (double v : ed::uniformColumn(random, draws)) ++unit[static_cast<std::size_t>(v * 20)];
    // At the 0.1 % level: a correct generator fails this once in a thousand seeds.
    EXPECT_GT(common::ChiSquareTail(chiSquare(whole, draws / 10.0), 9), 0.001);
    // The degrees of freedom are one less than the cells, 19 for 20, because the counts must add
    // up to the number of draws.
    EXPECT_GT(common::ChiSquareTail(chiSquare(unit, draws / 20.0), 19), 0.001);
}

}  // namespace
