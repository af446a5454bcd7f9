// The real gl_pd run as a batch job: commands from a file on standard
// input, the transcript on standard output.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/dialogue.h"
#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

using Outcome = testing_support::BatchOutcome;

// Runs the built program as a separate process and judges it by its transcript, its exit status
// and the files it leaves. Each test works in its own temporary directory, and a session is one
// string of commands and single keys. Two tests use the shared batch helper alone; the last also
// forks a child itself, because it must set a file-size limit between fork and exec.
Outcome runBatch(const TempDir& d, const std::string& commands) { return testing_support::runBatch(d, GL_PD, commands); }

TEST(Batch, ASessionFromAFileWritesItsTranscript) {
    TempDir d;
    // The first newline passes the title screen. The closing "nx" is two single keys, n to decline
    // the save and x to confirm the exit, so no newline follows them.
    auto r = runBatch(d,
                      "\nREAD C1 C2\n1 10\n2 20\nEND\nNAME C1 'x' C2 'y'\nPRIN C1-C2\nSAVE work\nFERA nothing\n"
                      "RETR work\nstop\nnx");
    EXPECT_EQ(r.status, 0);
    auto lines = dialogue::lines(r.out);
    // The title screen is written out when it is cleared, followed by a form feed.
    int ff = dialogue::find(lines, "\f");
    ASSERT_GT(ff, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(ff) - 1], "  Press ENTER to start  .. HELP gives a list of commands");
    const std::vector<std::string> expected = {
        "Command ?  READ C1 C2",
        "  DATA Row  1 > 1 10",
        "",
        "  DATA Row  2 > 2 20",
        "",
        "  DATA Row  3 > END",
        "",
        "",
        "   2 rows of data entered into C1-C2",
        "Command ?  NAME C1 'x' C2 'y'",
        "",
        "C1 = 'x'",
        "C2 = 'y'",
        "Command ?  PRIN C1-C2",
        "",
        "           C1        C2",
        "         'x'       'y'",
        "        (n=  2)   (n=  2)",
        "  1.      1.000    10.000",
        "  2.      2.000    20.000",
        "",
        "Command ?  SAVE work",
        "",
        "Now saving <work>",
        "",
        "<work> saved",
        "",
        "Command ?  FERA nothing",
        "",
        "The file <nothing> was not found - reactivate FERASE",
        "Command ?  RETR work",
        "",
        "",
        "",
        "Now retrieving <work>",
        "",
        "    C1  'x'         n=  2",
        "    C2  'y'         n=  2",
        "",
        "43 columns of length 1000000 still available for use",
        "",
        "Command ?  stop",
        "",
        "Activate SAVE procedure to save worksheet ?",
        "",
        "Type [Y]es, any other key for No",
        "",
        "",
        "Current worksheet not saved",
        "Confirm exit by 'X' or any key to continue",
        "",
        "",
        "--END--",
    };
    int start = dialogue::find(lines, "Command ?  READ C1 C2");
    ASSERT_GE(start, 0);
    // The end is clamped to the transcript's length, so a session that broke off early shows up as
    // a difference and not as a read past the end.
    std::vector<std::string> got(lines.begin() + start, lines.begin() + std::min(lines.size(), start + expected.size()));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(d.exists("work.GLR"));
}

TEST(Batch, EndOfInputWhileACommandIsAwaitedEndsWithStatus3) {
    TempDir d;
    // The input runs out with neither END nor stop, and status 3 tells this from the 0 of a
    // session closed through the exit dialogue.
    auto r = runBatch(d, "\nSET C1\n1\n");
    EXPECT_EQ(r.status, 3);
}

}  // namespace

namespace {

// A SAVE that the file-size limit (a full disk, in effect) stops halfway
// leaves the old pair as it was, both files of it.
TEST(Batch, ASaveThatCannotBeWrittenWholeKeepsTheOldPair) {
    TempDir d;
    ASSERT_EQ(runBatch(d, "\nSET C1\n1 2 3\nEND\nNAME C1 'old'\nSAVE pair\nstop\nnx").status, 0);
    const std::string oldData = d.read("pair.GLR"), oldNames = d.read("pair.NAM");
    std::string many = "\nSET C2\n";
    // The column must be long enough for its data file to pass the limit of 8192 bytes set below;
    // otherwise the save would succeed and the test would prove nothing.
    for (int i = 0; i < 3000; ++i) many += std::to_string(i) + "\n";
    many += "END\nSAVE pair\nstop\nnx";
    d.write("commands.txt", many);
    // The transcript goes through a pipe, which the limit does not touch.
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("commands.txt", O_RDONLY);
        if (in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(p[1], 1);
        ::close(p[0]);
        // The limit is set in the child only and survives the exec. A write beyond it raises
        // SIGXFSZ, which ends a process that neither ignores nor handles it, so the WIFEXITED
        // check below also requires the program to outlive that signal.
        rlimit rl{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::alarm(60);
        ::execl(GL_PD, "gl_pd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(p[1]);
    // The pipe is read to its end before waitpid, since a child blocked on a full pipe would never
    // exit. The end is reached only because the parent has closed its own write end.
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(p[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(p[0]);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << "signal " << WTERMSIG(st);
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_NE(out.find("Cannot save <pair>\n  (the disk is full - the old files are kept)"), std::string::npos) << out;
    EXPECT_EQ(d.read("pair.GLR"), oldData);
    EXPECT_EQ(d.read("pair.NAM"), oldNames);
}

}  // namespace
