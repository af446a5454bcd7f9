// The real px-stats as a batch job: answers on standard input, the
// transcript on standard output, both plain files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

using Outcome = testing_support::BatchOutcome;

// An empty path is recorded as a failure but does not stop the run, as EXPECT is not fatal.
Outcome runStats(const TempDir& d, const std::string& answers) {
    const std::string bin = pty_harness::findBinary("px-stats");
    EXPECT_FALSE(bin.empty());
    return testing_support::runBatch(d, bin, answers);
}

// The five-pair example as files in a temporary directory. The base class is built first, so the
// directory is there when the lines are written.
struct Survey : TempDir {
    Survey() {
        writeLines("DATA.TXT", {"1,2", "2,4", "3,5", "4,4", "5,5"});
        writeLines("LABELS.TXT", {R"("HEIGHT","Height in cm")", R"("WEIGHT","Weight in kg")"});
    }
};

TEST(ScriptedStats, WholeAnalysisAsABatchJob) {
    Survey d;
    // The file names are typed in lower case without an extension. Single-key answers take no
    // newline, so the n of "nheight" is one answer and "height" the next. The groups are 1 to 3
    // and 4 to 5.
    const Outcome r = runStats(d, "data\nlabels\nnheight\nweight\n\n\n\n\n"
                                  "y1\n3\nLOW\n4\n5\nHIGH\n\n"
                                  "y1\n5\n5\n\n2\n5\n4\n\n"
                                  "y\nx");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    const std::string I(10, ' ');
    // The second group holds the weights 4 and 5: mean 4.5, deviation sqrt(0.5) = 0.707 and
    // standard error 0.5.
    for (const std::string& row : std::vector<std::string>{
             I + "Mean                " + std::string(21, ' ') + "3.000" + std::string(8, ' ') + "4.000\n",
             I + "Correlation                 r =   0.7746  t =    2.121    p = 0.1240\n",
             I + "Group 2     HIGH            2     4.500     0.707     0.500\n",
             I + "   Total           5    100.0%\n",
             // r at column 45, the file at column 60.
             "Plot of   HEIGHT against WEIGHT" + std::string(13, ' ') + "r= 0.7746" + std::string(6, ' ') +
                 "File: DATA.TXT\n",
         })
        EXPECT_NE(r.out.find(row), std::string::npos) << row << r.out;
    // A transcript in a plain file must hold no escape sequences.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(ScriptedStats, InputEndingAtAQuestionEndsCleanly) {
    Survey d;
    // The answers stop before the analysis is complete. The program has to exit with status 3
    // instead of waiting, and what it had already written must still be there.
    const Outcome r = runStats(d, "data\nlabels\nnheight\n\n\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("Measures of Central Tendency"), std::string::npos);
}

}  // namespace
