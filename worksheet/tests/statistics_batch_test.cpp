// The real gl_pd computing statistics as a batch job: the commands read from
// a file on standard input, the results in the transcript.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/dialogue.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

TEST(StatisticsBatch, DescribeRegressAndATestFromAFile) {
    TempDir d;
    d.write("commands.txt",
            "\nREAD C1 C2\n1 2\n2 4\n3 5\n4 4\n5 5\nEND\nDESC C2\nREGR C2 C1 C3 C4 C5 10\nSQRT -1 C9\nCHID 1 1\nstop\nnx");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("commands.txt", O_RDONLY);
        const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::alarm(60);
        ::execl(GL_PD, "gl_pd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    const auto lines = dialogue::lines(d.read("out.txt"));
    for (const char* expected : {"Mean of    C2   =     4.000", "Standard dev-n [samp] of C2   =     1.225",
                                 "y =     2.2000 +     0.6000 * X", "ERROR!  No data in C9", "Probability =   0.3173"})
        EXPECT_GE(dialogue::find(lines, expected), 0) << expected;
}

}  // namespace
