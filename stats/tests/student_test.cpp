/*
 * Checks the two-tailed probability of Student's t in three ways: against worked values and closed
 * forms, at the edges of its domain, and against R over a grid of t and df. Results are compared
 * as numbers and also as text with four decimals, the form in which the report shows p. Only the R
 * comparison needs an outside program, and it is skipped where that is not installed.
 */
#include "stats/student.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/format.h"
#include "tests/support/rscript.h"

namespace {

using stats::StudentTTail;

TEST(StudentTTail, WorkedValues) {
    struct Case {
        double t;
        std::int64_t df;
        const char* shown;  // written 6:4
    };
    // On 1 df the value is 1 - (2 / pi) * arctan(t), so t = 1 gives exactly one half. A t of 0
    // gives 1 whatever the df, and very large t must round to zero.
    const Case cases[] = {
        {0, 1, "1.0000"},     {0, 2, "1.0000"},  {0, 7, "1.0000"}, {0, 10'000'000, "1.0000"},
        {1, 1, "0.5000"},     {2, 2, "0.1835"},  {3.182, 3, "0.0500"},
        {std::sqrt(4.5), 3, "0.1240"},  // the correlation of the five-pair example
        {1e6, 1, "0.0000"},   {1e6, 2, "0.0000"}, {50, 30, "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " on " + std::to_string(c.df));
        EXPECT_EQ(common::fixed(StudentTTail(c.t, c.df), 6, 4), c.shown);
    }
    // df = 2: 1 - sin(arctan(t / sqrt 2)), in closed form.
    EXPECT_NEAR(StudentTTail(2, 2), 1 - std::sqrt(2.0 / 3.0), 1e-15);
}

TEST(StudentTTail, OutsideTheDomainGivesNoEvidence) {
    // With no degrees of freedom the function returns 1, the largest p, so nothing can look
    // significant by accident. The sign of t does not matter, and an infinite t gives exactly 0.
    EXPECT_EQ(StudentTTail(2, 0), 1.0);
    EXPECT_EQ(StudentTTail(2, -5), 1.0);
    EXPECT_EQ(StudentTTail(-2, 5), StudentTTail(2, 5));
    EXPECT_EQ(StudentTTail(HUGE_VAL, 5), 0.0);
}

// Degrees of freedom past 16 bits, up to MaxCases, still give the series'
// value (a 16-bit df would wrap negative at 32768).
TEST(StudentTTail, DegreesOfFreedomBeyondSixteenBits) {
    const double normal196 = 0.0499957902964;  // 2 * (1 - Phi(1.96))
    // The gap to the normal value shrinks as 1 / df, so the tolerance is wider at 40,000 than at
    // ten million. The last two cases cover an even and an odd df.
    EXPECT_NEAR(StudentTTail(1.96, 40'000), normal196, 2e-5);
    EXPECT_NEAR(StudentTTail(1.96, 10'000'000), normal196, 1e-7);
    EXPECT_NEAR(StudentTTail(1.96, 10'000'001), normal196, 1e-7);
}

TEST(StudentTTail, AgreesWithR) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript is not installed";
    const std::vector<double> ts = {0.05, 0.5, 1, 1.5, 1.96, 2.5, 3.3, 5, 8, 20};
    // Odd and even df are mixed, and 32767 and 32768 stand on both sides of the 16-bit limit.
    const std::vector<std::int64_t> dfs = {1,   2,    3,    4,     5,      6,       9,         10,        29, 30,
                                           101, 1000, 1001, 32767, 32768, 1'000'000, 1'000'001, 10'000'000};
    std::ostringstream script;
    script << "t <- c(";
    for (std::size_t i = 0; i < ts.size(); ++i) script << (i ? "," : "") << ts[i];
    script << ")\ndf <- c(";
    for (std::size_t i = 0; i < dfs.size(); ++i) script << (i ? "," : "") << dfs[i];
    // R loops over df outside and t inside, and the reading loops below must keep that order.
    // Seventeen digits carry a double through text unchanged.
    script << ")\nfor (d in df) for (x in t) cat(sprintf('%.17g', 2 * pt(-x, d)), '\\n')\n";
    auto r = testing_support::runR(script.str());
    ASSERT_TRUE(r.has_value());
    // Fatal, because the loops below index the result without another check.
    ASSERT_EQ(r->size(), ts.size() * dfs.size());
    std::size_t i = 0;
    for (std::int64_t df : dfs)
        for (double t : ts) {
            const double want = (*r)[i++];
            SCOPED_TRACE("t " + std::to_string(t) + " df " + std::to_string(df));
            EXPECT_NEAR(StudentTTail(t, df), want, 1e-9);
            // Two values within the tolerance can still round to different fourth decimals, so the
            // printed form is compared too.
            EXPECT_EQ(common::fixed(StudentTTail(t, df), 6, 4), common::fixed(want, 6, 4));
        }
}

}  // namespace
