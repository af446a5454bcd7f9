// The statistics against R on several data sets, one of them values of about
// 10^8 plus small integers. Where the worksheet deliberately differs (r
// reduced by 0.000001, the approximate TQuantile, Welch's degrees of freedom
// truncated) the expected difference is stated. Skipped when R is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/chisq.h"
#include "tests/support/rscript.h"
#include "worksheet/math/correlation.h"
#include "worksheet/math/describe.h"
#include "worksheet/math/order.h"
#include "worksheet/math/ranksum.h"
#include "worksheet/math/student.h"
#include "worksheet/math/tables.h"
#include "worksheet/math/ttests.h"

namespace {

using namespace worksheet::math;
using V = std::vector<double>;

// Seventeen significant digits bring each double back unchanged when R reads it, so both sides
// work on the same numbers.
std::string rVector(const V& v) {
    std::string s = "c(";
    char buf[40];
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.17g", v[i]);
        s += (i ? "," : "") + std::string(buf);
    }
    return s + ")";
}

// A small generator with a fixed start: the same seed gives the same data on each run, so a
// failure can be repeated.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : s_(seed) {}
    double uniform() {
        // The unsigned product wraps modulo 2^64 by definition; the top 53 bits divided by 2^53
        // then give a value in [0, 1).
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s_ >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t s_;
};

struct DataSet {
    const char* what;
    V x, y;  // y is also the second sample; x and y have equal length for r
};

std::vector<DataSet> dataSets() {
    std::vector<DataSet> sets;
    sets.push_back({"worked five", {3, 1, 4, 1, 5}, {2, 7, 1, 8, 2}});
    {
        DataSet d{"10^8 plus small integers", {}, {}};
        Sequence r(7);
        for (int i = 0; i < 300; ++i) {
            // a is 0 to 9 and b is 0 to 6; y takes half of a, so it can end in .5: a = 3 and b = 2
            // give 10^8 + 3.5.
            const double a = static_cast<int>(r.uniform() * 10), b = static_cast<int>(r.uniform() * 7);
            d.x.push_back(1e8 + a);
            d.y.push_back(1e8 + a / 2 + b);
        }
        sets.push_back(d);
    }
    {
        DataSet d{"reals, negatively related", {}, {}};
        Sequence r(11);
        for (int i = 0; i < 1000; ++i) {
            // Two decimals from 0.00 to 99.99, many of which have no exact binary form.
            const double a = static_cast<int>(r.uniform() * 10000) / 100.0;
            d.x.push_back(a);
            d.y.push_back(50 - a * 0.4 + r.uniform() * 30);
        }
        sets.push_back(d);
    }
    {
        DataSet d{"skewed counts with ties", {}, {}};
        Sequence r(3);
        for (int i = 0; i < 501; ++i) {
            // The reciprocal crowds the values at 0 and 1 with a thin tail up to 20, which gives
            // long runs of ties.
            const double a = static_cast<int>(1 / (r.uniform() + 0.05));
            d.x.push_back(a);
            d.y.push_back(3 + static_cast<int>(r.uniform() * 9));
        }
        sets.push_back(d);
    }
    return sets;
}

constexpr double kMu = 4.5;

// Figures in the order the script prints them.
std::optional<V> rFigures(const DataSet& d) {
    // The script must print 19 figures and then one rank for each x; the test reads them by
    // position, so a figure added to out moves each index after it. R's summary holds the
    // quartiles as well, hence elements 1, 3, 4 and 6 for minimum, median, mean and maximum.
    std::ostringstream s;
    s << "x <- " << rVector(d.x) << "\ny <- " << rVector(d.y) << "\nmu <- " << kMu << "\n"
      << R"(sm <- summary(x)
n <- length(x)
cx <- mean(x)
fit <- coef(lm(y ~ I(x - cx)))  # centred: lm's QR step loses digits at 10^8
a <- unname(fit[1] - fit[2] * cx); b <- unname(fit[2])
one <- t.test(x, mu = mu)
w <- t.test(x, y, var.equal = FALSE)
p <- t.test(x, y, var.equal = TRUE)
mw <- wilcox.test(x, y, exact = FALSE)
out <- c(unname(sm[c(1, 3, 4, 6)]), sum(x), sd(x), sd(x) * sqrt((n - 1) / n),
         cor(x, y), a, b,
         unname(one$statistic), one$p.value,
         unname(w$statistic), unname(w$parameter), 2 * pt(-abs(unname(w$statistic)), floor(unname(w$parameter))),
         unname(p$statistic), unname(p$parameter), p$p.value,
         unname(mw$statistic))
cat(sprintf('%.17g', out), sep = '\n')
cat(sprintf('%.17g', rank(x)), sep = '\n')
)";
    return testing_support::runR(s.str());
}

TEST(AgreesWithR, ColumnStatisticsBivariateAndTests) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript not installed";
    for (const auto& d : dataSets()) {
        SCOPED_TRACE(d.what);
        const auto r = rFigures(d);
        // The size is checked before q is indexed, since a script that stops half way would leave
        // fewer figures.
        ASSERT_TRUE(r && r->size() == 19 + d.x.size()) << "R failed";
        const double* q = r->data();
        const double tol = 1e-9;
        // The margin is relative above 1 and absolute below: a mean near 10^8 may differ by 0.1,
        // but a deviation near 3 by only 3e-9.
        auto rel = [&](double ours, double theirs, const char* what) {
            EXPECT_NEAR(ours, theirs, tol * std::max(1.0, std::fabs(theirs))) << what;
        };

        const auto s = describe(d.x);
        rel(s.min, q[0], "minimum");
        rel(s.median, q[1], "median");
        rel(s.mean, q[2], "mean");
        rel(s.max, q[3], "maximum");
        rel(s.sum, q[4], "sum");
        rel(s.sdSample, q[5], "sd");
        rel(s.sdPopulation, q[6], "sd population");

        // Ours is R's r reduced by 0.000001.
        const auto c = correlate(d.y, d.x);
        // y goes into correlate first because it is the dependent column in R's lm call.
        rel(c.r + 0.000001, q[7], "r");
        rel(c.a, q[8], "intercept");
        rel(c.b, q[9], "slope");

        const auto one = oneSampleTest(d.x, kMu, 0);
        rel(one.t, q[10], "one-sample t");
        // This p is compared as it stands with R's two-sided one, while those of twoSampleTest
        // below are one-tailed and need doubling.
        rel(one.p, q[11], "one-sample p");

        // Welch: ours truncates the degrees of freedom, so p is R's pt at the
        // floor of R's value.
        const auto w = twoSampleTest(d.x, d.y, 95, false);
        rel(w.t, q[12], "Welch t");
        EXPECT_EQ(w.df, static_cast<std::int64_t>(std::floor(q[13]))) << "Welch df";
        rel(2 * w.p, q[14], "Welch p");

        const auto p = twoSampleTest(d.x, d.y, 95, true);
        rel(p.t, q[15], "pooled t");
        EXPECT_EQ(p.df, static_cast<std::int64_t>(q[16])) << "pooled df";
        rel(2 * p.p, q[17], "pooled p");

        // R's W is the rank sum of x less n1 (n1 + 1) / 2, which is our u2.
        const auto m = rankSumTest(d.x, d.y);
        // The ranks add up to N (N + 1) / 2 with N = n1 + n2, from which u2 = r1 - n1 (n1 + 1) / 2
        // follows. Ranks are whole or half, so the comparison can be exact.
        EXPECT_EQ(m.u2, q[18]) << "W";
        EXPECT_EQ(m.u1, static_cast<double>(m.n1 * m.n2) - q[18]) << "n1 n2 - W";

        const auto ranks = rankAverage(d.x);
        for (std::size_t i = 0; i < ranks.size(); ++i) ASSERT_EQ(ranks[i], q[19 + i]) << "rank of row " << i + 1;
    }
}

TEST(AgreesWithR, ChiSquareOfTables) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript not installed";
    // Each inner list is one column, as cbind takes it. The zero in the last table is a valid
    // cell, because its row and column totals are not zero.
    const std::vector<std::vector<V>> tables = {
        {{10, 30}, {20, 40}},
        {{12, 7, 30}, {5, 9, 14}, {8, 22, 3}},
        {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {9, 1, 9, 1, 9}, {2, 2, 2, 2, 3}, {7, 0, 4, 1, 6}},
    };
    for (const auto& columns : tables) {
        std::ostringstream s;
        s << "m <- cbind(";
        for (std::size_t j = 0; j < columns.size(); ++j) s << (j ? "," : "") << rVector(columns[j]);
        // correct = FALSE turns off the continuity correction that R applies to 2 x 2 tables by
        // default; small expected counts would otherwise draw a warning.
        s << ")\nct <- suppressWarnings(chisq.test(m, correct = FALSE))\n"
          << "cat(sprintf('%.17g', c(unname(ct$statistic), unname(ct$parameter), ct$p.value)), sep = '\\n')\n";
        const auto r = testing_support::runR(s.str());
        ASSERT_TRUE(r && r->size() == 3);
        const auto t = chiSquareTable(columns);
        ASSERT_EQ(t.refusal, Fault::none);
        EXPECT_NEAR(t.chiSquare, (*r)[0], 1e-9 * (*r)[0]);
        EXPECT_EQ(t.df, (*r)[1]);
        // The tail series stops at a relative term of 0.000001.
        EXPECT_NEAR(t.p, (*r)[2], 1e-5);
    }
}

TEST(AgreesWithR, TDistributionIsPt) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript not installed";
    struct Case {
        double t;
        long nu;
    };
    // Odd and even nu, t of both signs and, in the last case, more than a million degrees of
    // freedom, where the normal limit takes over.
    const std::vector<Case> cases = {{0.5, 1}, {2.228, 10}, {-3.7, 3}, {1.2, 4}, {0.01, 25}, {6, 7},
                                     {2.5, 101}, {1.96, 999}, {4, 30}, {1.3, 2'000'000}};
    std::ostringstream s;
    s << "cat(sprintf('%.17g', c(";
    // A stream prints six significant digits by default, so a t with more would reach R rounded
    // and the two sides would differ.
    for (std::size_t i = 0; i < cases.size(); ++i) s << (i ? "," : "") << "pt(-abs(" << cases[i].t << ")," << cases[i].nu << ")";
    s << ")), sep = '\\n')\n";
    const auto r = testing_support::runR(s.str());
    ASSERT_TRUE(r && r->size() == cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(TDistribution(cases[i].t, cases[i].nu), (*r)[i], 1e-12 + 1e-9 * (*r)[i]) << cases[i].t << " " << cases[i].nu;
}

}  // namespace
