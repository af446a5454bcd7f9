/*
 * Checks column arithmetic, the single-value functions and decimal rounding, through the values
 * they return and the faults they report. A failed call must give the fault, the 1-based row where
 * it first occurs and no values at all. Exact comparison is used where the results should come out
 * exact, and a small tolerance where logarithms or exponentials are involved.
 */
#include "worksheet/math/transform.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using namespace worksheet::math;
using V = std::vector<double>;

TEST(Arithmetic, OperandOrdersAreTheCallersChoice) {
    // SUBT C1 C2 C3 gives C2 - C1 and DIVI C1 C2 C3 gives C1 / C2: the
    // command passes the operands in that order.
    const V c1{10, 20, 30}, c2{1, 2, 4};
    // The first operand is the one subtracted from: 1 - 10, 2 - 20, 4 - 30.
    EXPECT_EQ(combine(Operation::Subtract, c2, c1).values, (V{-9, -18, -26}));
    EXPECT_EQ(combine(Operation::Divide, c1, c2).values, (V{10, 10, 7.5}));
    EXPECT_EQ(combine(Operation::Subtract, c1, V(3, 2)).values, (V{8, 18, 28}));
    EXPECT_EQ(combine(Operation::Add, c1, c2).values, (V{11, 22, 34}));
    EXPECT_EQ(combine(Operation::Multiply, c1, c2).values, (V{10, 40, 120}));
}

TEST(Arithmetic, Powers) {
    struct Case {
        double x, p, expected;
    };
    // Positive bases go through exp and log, hence the tolerance below. The zero and negative
    // bases take separate branches, including 0 to the power 0 and whole powers that keep or lose
    // the sign.
    const Case cases[] = {
        {2, 3, 8}, {9, 0.5, 3}, {0, 2, 0}, {0, 0, 1}, {-2, 3, -8}, {-2, 2, 4}, {5, -1, 0.2},
    };
    for (const auto& c : cases) {
        const auto r = combine(Operation::Raise, V{c.x}, V{c.p});
        ASSERT_TRUE(r.ok()) << c.x << "^" << c.p;
        EXPECT_NEAR(r.values[0], c.expected, 1e-12) << c.x << "^" << c.p;
    }
}

TEST(Arithmetic, FaultsNameTheFirstRowAndWriteNothing) {
    struct Case {
        const char* what;
        Transformed r;
        Fault fault;
        std::size_t row;
    };
    // The division has zeros in rows 2 and 3 and must name row 2. The overflow cases pass the
    // largest double, about 1.8e308: 1e200 squared is 1e400, and exp overflows just below 710.
    const Case cases[] = {
        {"divide by zero", combine(Operation::Divide, V{1, 2, 3}, V{1, 0, 0}), Fault::divisionByZero, 2},
        {"zero to a negative power", combine(Operation::Raise, V{1, 0}, V{-1, -1}), Fault::divisionByZero, 2},
        {"negative to a fraction", combine(Operation::Raise, V{4, -8}, V{0.5, 0.5}), Fault::noRealPower, 2},
        {"product overflow", combine(Operation::Multiply, V{1e200, 1e300}, V{1e200, 1e300}), Fault::resultOutOfRange, 1},
        {"power overflow", combine(Operation::Raise, V{2, 10}, V{10, 400}), Fault::resultOutOfRange, 2},
        {"square root of negative", applyFunction(Function::SquareRoot, V{4, 0, -1}), Fault::negativeRoot, 3},
        {"log of zero", applyFunction(Function::LogE, V{1, 0}), Fault::logOfNonPositive, 2},
        {"log of negative", applyFunction(Function::LogE, V{-3}), Fault::logOfNonPositive, 1},
        {"exponent overflow", applyFunction(Function::Exponent, V{1, 710}), Fault::resultOutOfRange, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.fault, c.fault) << c.what;
        EXPECT_EQ(c.r.row, c.row) << c.what;
        // Rows before the fault were computed without trouble, yet none of their values may be
        // returned.
        EXPECT_TRUE(c.r.values.empty()) << c.what;
    }
}

TEST(Functions, ValuesInsideTheDomain) {
    EXPECT_EQ(applyFunction(Function::Absolute, V{-2, 3}).values, (V{2, 3}));
    // Zero is inside the domain of the square root, though not of the logarithm.
    EXPECT_EQ(applyFunction(Function::SquareRoot, V{0, 16}).values, (V{0, 4}));
    EXPECT_NEAR(applyFunction(Function::LogE, V{std::numbers::e}).values[0], 1, 1e-15);
    EXPECT_NEAR(applyFunction(Function::Exponent, V{1}).values[0], std::numbers::e, 1e-15);
}

TEST(Round, HalvesAwayFromZeroOnTheWrittenValue) {
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67.
    EXPECT_EQ(roundTo(V{2.675, -2.675, 1.004, 3.14159}, 2).values, (V{2.68, -2.68, 1.0, 3.14}));
    // A result of -0 would also pass for -0.4, since -0 equals 0 in the comparison.
    EXPECT_EQ(roundTo(V{2.5, -2.5, 0.4, -0.4}, 0).values, (V{3, -3, 0, 0}));
    // Beyond the old 16-bit limit the rounding still holds.
    EXPECT_EQ(roundTo(V{123456.789}, 2).values, (V{123456.79}));
}

}  // namespace
