// The real px-entry in scripted use: answers from a file, the transcript as
// plain text, and the survey it writes read by the real px-freq1.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

using Outcome = testing_support::BatchOutcome;

Outcome run(const TempDir& d, const char* program, const std::string& answers) {
    return testing_support::runBatch(d, program, answers);
}

TEST(ScriptedEntry, ASurveyTypedFromAFileIsCountedByPxFreq1) {
    TempDir d;
    const std::string answers =
        "1" "1\nsex\n" "n"
        "2" "\n" "Sex of respondent\n2\nMale\nFemale\n" "labels.txt\n\n"
        "3" "1\nyy" "2\nyy" "1\nyn" "data.txt\n\n"
        "x";
    Outcome e = run(d, PX_ENTRY, answers);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.out.find('\x1b'), std::string::npos);  // no escape sequence in a transcript
    EXPECT_NE(e.out.find("data.txt now written to disk\n"), std::string::npos);
    EXPECT_EQ(d.read("data.txt"), "1\r\n2\r\n1\r\n");

    Outcome f = run(d, PX_FREQ1, "data\nlabels\n" "nsex\n\n\nn" "x");
    ASSERT_TRUE(f.exited);
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("\n          " "Male            " "   1" "          2" "       66.7" "        66.7"
                         "       66.7\n"),
              std::string::npos)
        << f.out;
}

TEST(ScriptedEntry, InputEndingAtAQuestionEndsWithStatusThree) {
    TempDir d;
    for (const char* answers : {"", "1", "12\na\n", "3", "2"}) {
        Outcome r = run(d, PX_ENTRY, answers);
        ASSERT_TRUE(r.exited) << answers;
        EXPECT_EQ(r.status, 3) << answers;
    }
}

}  // namespace
