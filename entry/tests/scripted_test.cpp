// The real px-entry in scripted use: answers from a file, the transcript as
// plain text, and the survey it writes read by the real px-freq1.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string out;
};

// Runs a program in the directory with the answers as standard input and the
// transcript in a file; its alarm ends a hang as a failure.
Outcome run(const TempDir& d, const char* program, const std::string& answers) {
    d.write("answers.in", answers);
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("answers.in", O_RDONLY);
        int out = ::open("transcript.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::unsetenv("DOS_DRIVES");
        ::alarm(60);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Outcome r;
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : -1;
    r.out = d.read("transcript.out");
    return r;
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
