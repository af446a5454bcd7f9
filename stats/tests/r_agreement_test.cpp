// The module's figures against R on several data sets, compared as the
// report prints them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/format.h"
#include "r_reference.h"
#include "stats/bivariate.h"
#include "stats/measures.h"
#include "stats/order.h"

namespace {

using common::fixed;

struct DataSet {
    const char* what;
    std::vector<double> x, y;
    double mx, my;
};

// A fixed linear congruential sequence, so every run sees the same data.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : s_(seed) {}
    double uniform() {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s_ >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t s_;
};

std::vector<DataSet> dataSets() {
    std::vector<DataSet> sets;
    sets.push_back({"five pairs", {1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}, -99, -99});
    {
        // About 10^8 plus small integers: the sum-of-squares formula keeps no digit.
        DataSet d{"10^8 plus small integers", {}, {}, 0, 0};
        Sequence r(7);
        for (int i = 0; i < 200; ++i) {
            const double a = static_cast<int>(r.uniform() * 10), b = static_cast<int>(r.uniform() * 7);
            d.x.push_back(1e8 + a);
            d.y.push_back(1e8 + a / 2 + b);
        }
        sets.push_back(d);
    }
    {
        // Reals with two decimals, missing codes in both, unequal counts.
        DataSet d{"reals with missing codes", {}, {}, -1, 99};
        Sequence r(11);
        for (int i = 0; i < 1000; ++i) {
            const double a = static_cast<int>(r.uniform() * 10000) / 100.0;
            const double e = static_cast<int>(r.uniform() * 4000) / 100.0;
            d.x.push_back(i % 17 == 0 ? -1 : a);
            d.y.push_back(i % 23 == 0 ? 99 : 50 - a * 0.4 + e * e / 20);
        }
        sets.push_back(d);
    }
    {
        // Skewed counts with many ties, negatively related.
        DataSet d{"skewed ties", {}, {}, 0, 0};
        Sequence r(3);
        for (int i = 0; i < 501; ++i) {
            const double u = r.uniform();
            const double a = static_cast<int>(1 / (u + 0.05));
            d.x.push_back(a);
            d.y.push_back(40 - 2 * a + static_cast<int>(r.uniform() * 9));
        }
        sets.push_back(d);
    }
    return sets;
}

void expectShown(double ours, double theirs, int width, int decimals, const char* what) {
    EXPECT_EQ(fixed(ours, width, decimals), fixed(theirs, width, decimals)) << what;
}

TEST(AgreesWithR, MeasuresCorrelationRegressionAndWelch) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript is not installed";
    for (const DataSet& d : dataSets()) {
        SCOPED_TRACE(d.what);
        auto r = stats_testing::rFigures(d.x, d.mx, d.y, d.my);
        ASSERT_TRUE(r.has_value());
        stats::SortBuffer work;
        const stats::Measures mx = stats::measure(d.x, d.mx), my = stats::measure(d.y, d.my);
        const stats::Measures* m[2] = {&mx, &my};
        const std::vector<double>* want[2] = {&r->x, &r->y};
        const std::vector<double>* values[2] = {&d.x, &d.y};
        const double missing[2] = {d.mx, d.my};
        for (int v = 0; v < 2; ++v) {
            SCOPED_TRACE(v == 0 ? "X" : "Y");
            const auto& w = *want[v];
            const stats::OrderMeasures o = stats::orderMeasures(*values[v], missing[v], work);
            expectShown(m[v]->mean, w[0], 26, 3, "mean");
            expectShown(o.median, w[1], 26, 3, "median");
            expectShown(m[v]->variance, w[2], 26, 3, "variance");
            expectShown(m[v]->sdPopulation, w[3], 13, 3, "sd population");
            expectShown(m[v]->sdSample, w[4], 13, 3, "sd sample");
            expectShown(m[v]->stdError, w[5], 13, 3, "standard error");
            expectShown(m[v]->skewness, w[6], 26, 3, "skewness");
            expectShown(m[v]->kurtosis, w[7], 26, 3, "kurtosis");
            expectShown(o.firstQuartile, w[8], 26, 3, "first quartile");
            expectShown(o.thirdQuartile, w[9], 26, 3, "third quartile");
            // Beyond the printed digits too (R's own mean of 10^8 carries an
            // error of about 10^-8).
            EXPECT_NEAR(m[v]->variance, w[2], 1e-9 * (1 + w[2]));
            EXPECT_NEAR(m[v]->skewness, w[6], 1e-7);
            EXPECT_NEAR(m[v]->kurtosis, w[7], 1e-7);
        }
        const stats::PairSums p = stats::pairSums(d.x, d.mx, d.y, d.my);
        const auto c = stats::correlate(p);
        ASSERT_EQ(c.tUndefined, stats::Undefined::None);
        expectShown(c.r, r->r, 9, 4, "r");
        expectShown(c.t, r->t, 8, 3, "t of r");
        expectShown(c.p, r->p, 6, 4, "p of r");
        const auto g = stats::regress(p);
        // An intercept far from the data carries R's own error in the slope
        // times the mean of X (about 10^-11 x 10^8 here); the exact value of
        // such a case is checked on its own.
        if (std::fabs(p.meanX) < 1e6) expectShown(g.a, r->a, 8, 3, "intercept");
        else EXPECT_NEAR(g.a, r->a, 1e-10 * std::fabs(p.meanX));
        expectShown(g.b, r->b, 7, 3, "slope");
        EXPECT_NEAR(g.b, r->b, 1e-9 * (1 + std::fabs(r->b)));
        const auto w = stats::welch(stats::sampleOf(mx), stats::sampleOf(my));
        expectShown(w.t, r->welchT, 7, 3, "Welch t");
        expectShown(w.df, r->welchDf, 7, 2, "Welch df");
        expectShown(w.p, r->welchP, 6, 4, "Welch p");
    }
}

}  // namespace
