// The w:d output rule shared by every program. Expected strings come from
// Python's decimal module: Decimal(repr(x)) quantized ROUND_HALF_UP where
// repr's digits reach past the last place shown, else the exact Decimal(x)
// quantized ROUND_HALF_UP; a negative zero shown without its sign, then
// right-aligned in w.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/format.h"

namespace {

struct FixedCase {
    double value;
    int width, decimals;
    const char* expected;
};

void expectFixed(const std::vector<FixedCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(common::fixed(c.value, c.width, c.decimals), c.expected)
            << c.value << ":" << c.width << ":" << c.decimals;
}

TEST(Fixed, HalvesRoundAwayFromZeroOnTheDecimalValue) {
    const std::vector<FixedCase> cases = {
        {0.25, 0, 1, "0.3"},
        {0.35, 0, 1, "0.4"},  // binary 0.34999...
        {2.675, 0, 2, "2.68"},  // binary 2.67499...
        {1.005, 0, 2, "1.01"},
        {0.045, 0, 2, "0.05"},
        {0.05, 0, 1, "0.1"},
        {-0.25, 0, 1, "-0.3"},
        {-0.05, 0, 1, "-0.1"},
        {0.049, 0, 1, "0.0"},
        {12.5, 0, 0, "13"},
        {0.5, 0, 0, "1"},
        {1.5, 0, 0, "2"},
        {2.5, 0, 0, "3"},  // not to even
        {-0.5, 0, 0, "-1"},
        {123456789.125, 0, 2, "123456789.13"},
        {5e-06, 0, 5, "0.00001"},
        {4.9999999e-06, 0, 5, "0.00000"},
    };
    expectFixed(cases);
}

TEST(Fixed, CarriesAndPercentages) {
    const std::vector<FixedCase> cases = {
        {200.0 / 3, 0, 1, "66.7"},
        {2.0 / 3 * 100, 0, 2, "66.67"},
        {1.0 / 3 * 100, 0, 1, "33.3"},
        {1.0 / 3 * 100, 6, 1, "  33.3"},
        {100.0, 0, 1, "100.0"},
        {100.0, 5, 1, "100.0"},
        {9.95, 0, 1, "10.0"},
        {99.95, 0, 1, "100.0"},
        {-999.995, 0, 2, "-1000.00"},
        {0.1, 0, 20, "0.10000000000000000555"},
        {1e-05, 0, 5, "0.00001"},
    };
    expectFixed(cases);
}

TEST(Fixed, NeverMinusZero) {
    const std::vector<FixedCase> cases = {
        {-0.04, 0, 1, "0.0"},
        {-0.04, 5, 1, "  0.0"},
        {-0.4, 0, 0, "0"},
        {-0.0, 0, 2, "0.00"},
        {-0.0049, 0, 2, "0.00"},
        {-1e-10, 8, 4, "  0.0000"},
        {0.0, 0, 3, "0.000"},
    };
    expectFixed(cases);
}

TEST(Fixed, RightAlignedAndGrowingWhenNeeded) {
    const std::vector<FixedCase> cases = {
        {3.14159, 8, 2, "    3.14"},
        {-1.5, 3, 1, "-1.5"},
        {123.456, 2, 1, "123.5"},
        {-7.0, 6, 0, "    -7"},
        {7.0, 1, 0, "7"},
        {7.0, 0, 0, "7"},
        {42.0, 10, 4, "   42.0000"},
        {1e10, 0, 2, "10000000000.00"},
        {1e10, 16, 2, "  10000000000.00"},
        {1e22, 0, 0, "10000000000000000000000"},
    };
    expectFixed(cases);
}

TEST(Fixed, VeryLargeAndVerySmallMagnitudes) {
    // A p-value far out in a tail, or a product in the worksheet, must still
    // print by the same rule however many digits its fixed form has.
    const std::vector<FixedCase> cases = {
        {1e-70, 0, 4, "0.0000"},
        {-1e-100, 0, 4, "0.0000"},
        {-1e-100, 8, 4, "  0.0000"},
        {1.234e-60, 0, 3, "0.000"},
        {5e-324, 0, 2, "0.00"},
        {1e70, 0, 2, "10000000000000000725314363815292351261583744096465219555182101554790400.00"},
    };
    expectFixed(cases);
    // The largest double: its own 309 integer digits.
    std::string big = common::fixed(1.7976931348623157e308, 0, 1);
    EXPECT_EQ(big.size(), 311u);
    EXPECT_EQ(big.substr(0, 40), "1797693134862315708145274237317043567980");
    EXPECT_EQ(big.substr(303), "858368.0");
}

// Past the shortest digits that name a double, the printed digits are the
// double's own, not zeros: an exact sum ...120.375 printed ...120.380.
TEST(Fixed, DigitsPastTheShortestFormAreTheDoublesOwn) {
    const std::vector<FixedCase> cases = {
        {100005001208120.375, 0, 3, "100005001208120.375"},
        {-100005001208120.375, 0, 3, "-100005001208120.375"},
        {100005001208120.375, 0, 2, "100005001208120.38"},  // exact half, away from zero
        {1000000000000001.75, 0, 1, "1000000000000001.8"},
        {1000000000000001.75, 22, 3, "  1000000000000001.750"},
        {123456789012345.39, 0, 3, "123456789012345.391"},
        {0.3, 0, 20, "0.29999999999999998890"},
        {9007199254740993.0, 0, 0, "9007199254740992"},
    };
    expectFixed(cases);
}

// Expected strings from Python's fractions module: Fraction(num, den) as a
// Decimal quantized ROUND_HALF_UP, a negative zero shown without its sign.
struct RatioCase {
    std::int64_t num, den;
    int width, decimals;
    const char* expected;
};

void expectRatios(const std::vector<RatioCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(common::fixedRatio(c.num, c.den, c.width, c.decimals), c.expected)
            << c.num << "/" << c.den << ":" << c.width << ":" << c.decimals;
}

// Through a double, 23 / 80 x 100 is 28.749999999999996 and 7 / 20 x 3 is
// 1.0499999999999998, so they printed 28.7 and 1.0 beside 68.8 for 55 / 80.
TEST(FixedRatio, ExactHalvesWereRoundedDownThroughFloatingPoint) {
    expectRatios({
        {2300, 80, 0, 1, "28.8"},
        {5500, 80, 0, 1, "68.8"},
        {21, 20, 0, 1, "1.1"},
        {119, 20, 0, 1, "6.0"},
        {39, 20, 0, 1, "2.0"},
        {221, 20, 0, 1, "11.1"},
        {1, 8, 0, 2, "0.13"},
        {1, 2, 0, 0, "1"},
        {3, 2, 0, 0, "2"},
        {5, 2, 0, 0, "3"},  // not to even
    });
}

TEST(FixedRatio, SignsZeroDivisorAndCarries) {
    expectRatios({
        {200, 3, 0, 1, "66.7"},
        {100, 3, 0, 1, "33.3"},
        {1, 8, 0, 1, "0.1"},
        {-21, 20, 0, 1, "-1.1"},
        {21, -20, 0, 1, "-1.1"},
        {-21, -20, 0, 1, "1.1"},
        {-5, 2, 0, 0, "-3"},
        {-1, 20, 0, 1, "-0.1"},
        {-1, 30, 0, 1, "0.0"},  // never minus zero
        {0, 5, 0, 1, "0.0"},
        {7, 0, 0, 1, "0.0"},  // the share of nothing
        {7, 0, 5, 1, "  0.0"},
        {999, 10, 0, 1, "99.9"},
        {9995, 100, 0, 1, "100.0"},
        {2300, 80, 11, 1, "       28.8"},
        {2, 3, 0, 20, "0.66666666666666666667"},
    });
}

TEST(FixedRatio, NoOverflowAtTheEdgesOfTheRange) {
    constexpr std::int64_t kMax = INT64_MAX, kMin = INT64_MIN;
    expectRatios({
        // MaxCases x MaxCases x 100 over three.
        {10000000000000000, 3, 0, 1, "3333333333333333.3"},
        {kMax, 1, 0, 0, "9223372036854775807"},
        {kMin, 1, 0, 0, "-9223372036854775808"},
        {kMax, kMax, 0, 2, "1.00"},
        {kMax - 1, kMax, 0, 2, "1.00"},
        {1, kMax, 0, 2, "0.00"},
        {kMax, 2, 0, 1, "4611686018427387903.5"},
        {kMax, 2, 0, 0, "4611686018427387904"},
        {kMin, kMax, 0, 1, "-1.0"},
        {7, kMax, 0, 0, "0"},
        {kMax / 2 + 1, kMax, 0, 0, "1"},
    });
}

TEST(FixedRatio, ValueIsTheNearestDouble) {
    EXPECT_EQ((common::Ratio{21, 20}.value()), 1.05);
    EXPECT_EQ((common::Ratio{7, 0}.value()), 0.0);
    EXPECT_EQ(common::percentOf(23, 80).num, 2300);
    EXPECT_EQ(common::percentOf(23, 80).den, 80);
}

TEST(Integer, RightAlignedAndGrowing) {
    struct Case {
        long long value;
        int width;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {5, 3, "  5"},
        {-12, 2, "-12"},
        {-12, 5, "  -12"},
        {1234567, 3, "1234567"},
        {0, 0, "0"},
        {0, 4, "   0"},
        {32767, 6, " 32767"},
        {-32768, 6, "-32768"},
        {LLONG_MIN, 1, "-9223372036854775808"},
        {LLONG_MAX, 21, "  9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::integer(c.value, c.width), c.expected) << c.value << ":" << c.width;
}

TEST(TextFields, PadCutAndRightCut) {
    EXPECT_EQ(common::padCut("AGE", 6), "AGE   ");
    EXPECT_EQ(common::padCut("ABCDEFGHIJ", 4), "ABCD");
    EXPECT_EQ(common::padCut("", 2), "  ");
    EXPECT_EQ(common::padCut("ABC", 0), "");
    EXPECT_EQ(common::rightCut("AGE", 6), "   AGE");
    EXPECT_EQ(common::rightCut("ABCDEFGHIJ", 4), "ABCD");
    EXPECT_EQ(common::rightCut("ABCD", 4), "ABCD");
}

}  // namespace
