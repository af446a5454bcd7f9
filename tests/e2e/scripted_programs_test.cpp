// The real modules in scripted use, under limits the machine imposes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

struct Outcome {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out;
};

// How the program's standard descriptors are set up around its answers.
struct RunSetup {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool outputClosed = false;         // standard output and error closed, as by >&- 2>&-
    std::size_t readOutput = SIZE_MAX;  // the transcript's reader goes away after so many bytes
};

// Runs a program of the suite in the directory with the answers as standard
// input and its transcript read from a pipe.
Outcome runScripted(const TempDir& d, const std::string& program, const std::string& answers, RunSetup setup) {
    std::string bin = pty_harness::findBinary(program);
    EXPECT_FALSE(bin.empty()) << program;
    d.write("answers.in", answers);
    int p[2];
    if (::pipe(p) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("answers.in", O_RDONLY);
        if (in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::close(in);
        ::dup2(p[1], 1);
        ::close(p[0]);
        ::close(p[1]);
        if (setup.outputClosed) {
            ::close(1);
            ::close(2);
        }
        ::unsetenv("DOS_DRIVES");
        ::signal(SIGPIPE, SIG_DFL);
        rlimit rl{setup.fileSizeLimit, setup.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::alarm(60);
        ::execl(bin.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(p[1]);
    Outcome r;
    char buf[4096];
    ssize_t n;
    while (r.out.size() < setup.readOutput &&
           (n = ::read(p[0], buf, std::min(sizeof buf, setup.readOutput - r.out.size()))) > 0)
        r.out.append(buf, static_cast<std::size_t>(n));
    ::close(p[0]);
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    return r;
}

// Regression: a save beyond the file-size limit (ulimit -f) killed px-freq1
// with SIGXFSZ, leaving no message, a stale temporary file and, on a
// terminal, raw modes.
TEST(ScriptedLimits, SaveBeyondTheFileSizeLimitWasKilledBySigxfsz) {
    TempDir d;
    d.writeLines("data.txt", {"1", "1", "2", "9"});
    d.writeLines("labels.txt", {"\"SEX\",\"Sex of respondent\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\""});
    // Save on drive A under the proposed name; after the failure, decline and leave.
    RunSetup limit;
    limit.fileSizeLimit = 64;
    Outcome r = runScripted(d, "px-freq1", "data\nlabels\nnsex\n9\n\nya\ny\nnx", limit);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("     Results could not be saved in A:SEX.TXT"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Results now saved"), std::string::npos);
    EXPECT_EQ(testing_support::entries(d.path()), (std::set<std::string>{"answers.in", "data.txt", "labels.txt"}));
}

// A worksheet session that saves after enough output to fill a buffer.
std::string worksheetSavedLate() {
    std::string script = "\nSET C1\n17 29 31\nEND\nNAME C1 'kept'\n";
    for (int i = 0; i < 3000; ++i) script += "NOTE a line of notes to fill the transcript " + std::to_string(i) + "\n";
    return script + "SAVE ws\nSTOP\nnx";
}

// What a second session finds in the worksheet saved by the first.
std::string retrieved(const TempDir& d) {
    Outcome r = runScripted(d, "gl_pd", "\nRETR ws\nPRIN C1\nSTOP\nnx", {});
    EXPECT_TRUE(r.exited);
    return r.out;
}

// Regression: with standard output closed, the save's temporary file was
// opened as descriptor 1, the transcript went into it, and the worksheet
// reported as saved could not be retrieved.
TEST(ScriptedDescriptors, ClosedStandardOutputBecameTheSavedWorksheet) {
    TempDir d;
    RunSetup closed;
    closed.outputClosed = true;
    Outcome r = runScripted(d, "gl_pd", worksheetSavedLate(), closed);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 0);
    std::string again = retrieved(d);
    for (const char* shown : {"'kept'", "1.     17.000", "3.     31.000"}) EXPECT_NE(again.find(shown), std::string::npos) << again;
}

// Regression: a reader of the transcript that stopped early (| head -c 100)
// ended the session with SIGPIPE before the SAVE later in the script.
TEST(ScriptedDescriptors, ClosedTranscriptPipeEndedTheSession) {
    TempDir d;
    RunSetup head;
    head.readOutput = 100;
    Outcome r = runScripted(d, "gl_pd", worksheetSavedLate(), head);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 100u);
    std::string again = retrieved(d);
    EXPECT_NE(again.find("3.     31.000"), std::string::npos) << again;
}

}  // namespace
