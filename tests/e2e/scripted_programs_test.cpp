// The real modules in scripted use, under limits the machine imposes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// Runs a program of the suite in the directory with the answers as standard
// input and its transcript read from a pipe, under a file-size limit.
Outcome runWithFileSizeLimit(const TempDir& d, const std::string& program, const std::string& answers,
                             rlim_t limit) {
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
        ::dup2(p[1], 1);
        ::close(p[0]);
        ::unsetenv("DOS_DRIVES");
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::alarm(60);
        ::execl(bin.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(p[1]);
    Outcome r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(p[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
    ::close(p[0]);
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    return r;
}

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Regression: a save beyond the file-size limit (ulimit -f) killed px-freq1
// with SIGXFSZ, leaving no message, a stale temporary file and, on a
// terminal, raw modes.
TEST(ScriptedLimits, SaveBeyondTheFileSizeLimitWasKilledBySigxfsz) {
    TempDir d;
    d.writeLines("data.txt", {"1", "1", "2", "9"});
    d.writeLines("labels.txt", {"\"SEX\",\"Sex of respondent\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\""});
    // Save on drive A under the proposed name; after the failure, decline and leave.
    Outcome r = runWithFileSizeLimit(d, "px-freq1", "data\nlabels\nnsex\n9\n\nya\ny\nnx", 64);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("     Results could not be saved in A:SEX.TXT"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Results now saved"), std::string::npos);
    EXPECT_EQ(filesIn(d.path()), (std::set<std::string>{"answers.in", "data.txt", "labels.txt"}));
}

}  // namespace
