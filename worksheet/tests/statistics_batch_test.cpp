// The real gl_pd computing statistics as a batch job: the commands read from
// a file on standard input, the results in the transcript.
#include <gtest/gtest.h>

#include "tests/support/dialogue.h"
#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

TEST(StatisticsBatch, DescribeRegressAndATestFromAFile) {
    TempDir d;
    const auto r = testing_support::runBatch(d, GL_PD,
            "\nREAD C1 C2\n1 2\n2 4\n3 5\n4 4\n5 5\nEND\nDESC C2\nREGR C2 C1 C3 C4 C5 10\nSQRT -1 C9\nCHID 1 1\nstop\nnx");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    const auto lines = dialogue::lines(r.out);
    for (const char* expected : {"Mean of    C2   =     4.000", "Standard dev-n [samp] of C2   =     1.225",
                                 "y =     2.2000 +     0.6000 * X", "ERROR!  No data in C9", "Probability =   0.3173"})
        EXPECT_GE(dialogue::find(lines, expected), 0) << expected;
}

}  // namespace
