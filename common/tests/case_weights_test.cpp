// Case weights kept by class or one by one, and their sums.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/case_weights.h"

namespace {

common::CaseWeights weightsOf(const std::vector<double>& w, bool grouped = true) {
    common::CaseWeights c;
    c.reset(grouped);
    for (double v : w) c.add(v, c.classOf(v));
    return c;
}

// Past the last class every case keeps its own weight, in case order.
TEST(CaseWeights, MoreDistinctWeightsThanClassesAreKeptOneByOne) {
    std::vector<double> w;
    for (int i = 0; i < 300; ++i) w.push_back(1 + (i % 290) / 8.0);
    const common::CaseWeights c = weightsOf(w);
    ASSERT_FALSE(c.view().classed());
    ASSERT_EQ(c.size(), w.size());
    for (std::size_t i = 0; i < w.size(); ++i) ASSERT_EQ(c.view()[i], w[i]) << i;

    const common::CaseWeights few = weightsOf({2.5, 1, 2.5, 0.25});
    ASSERT_TRUE(few.view().classed());
    EXPECT_EQ(few.view().table().size(), 3u);
    const std::vector<double> each(few.perCase().begin(), few.perCase().end());
    EXPECT_EQ(each, (std::vector<double>{2.5, 1, 2.5, 0.25}));
}

// Sums are the exact sum of the weights, rounded once (exact figures by
// rational arithmetic): ten cases of 0.1 make 1, where a running sum makes
// 0.9999999999999999; by class or one by one, the same.
TEST(CaseWeights, SumsByGroupAreTheExactSumsRoundedOnce) {
    std::vector<double> w(10, 0.1);
    std::vector<std::size_t> group(10, 0);
    for (int i = 0; i < 7; ++i) w.push_back(0.7), group.push_back(1);
    for (int i = 0; i < 3; ++i) w.push_back(0.3), group.push_back(1);
    for (int i = 0; i < 2; ++i) w.push_back(1.0 / 3), group.push_back(1);
    w.push_back(4), group.push_back(3);
    for (bool grouped : {true, false}) {
        const common::CaseWeights c = weightsOf(w, grouped);
        ASSERT_EQ(c.view().classed(), grouped);
        std::vector<double> sums(4, -1);
        common::sumByGroup(c.view(), sums, [&](std::size_t i) { return group[i]; });
        EXPECT_EQ(sums, (std::vector<double>{1.0, 6.466666666666666, 0, 4})) << grouped;
        EXPECT_EQ(c.view().sum(), 11.466666666666667) << grouped;
        EXPECT_EQ(c.view().first(10).sum(), 1.0) << grouped;
    }
}

// Groups beyond what a table of every group and class holds are counted in
// the groups seen; whole weights count exactly.
TEST(CaseWeights, ManyGroupsCountTheGroupsSeen) {
    std::vector<double> w;
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < 5000; ++i) {
        w.push_back(static_cast<double>(1 + i % 7));
        group.push_back((i * 7919) % 65536);
    }
    const common::CaseWeights c = weightsOf(w);
    std::vector<double> sums(65536, -1), expected(65536, 0);
    for (std::size_t i = 0; i < w.size(); ++i) expected[group[i]] += w[i];
    common::sumByGroup(c.view(), sums, [&](std::size_t i) { return group[i]; });
    EXPECT_EQ(sums, expected);
}

}  // namespace
