// The real kwset as a batch job: keys from a file on standard input, the
// transcript to a file on standard output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "editset/tests/kw_fixture.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome runKwset(const TempDir& d, const std::string& keys) {
    d.write("keys.txt", keys);
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("keys.txt", O_RDONLY);
        int out = ::open("transcript.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::alarm(60);  // a hang fails the test instead of stalling the suite
        ::execl(PX_KWSET, "kwset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Outcome r;
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = d.read("transcript.txt");
    return r;
}

// The update's outcome stays on the screen until the menu is drawn again,
// so the transcript shows it.
TEST(ScriptedKwset, PatchesKwExeAsABatchJobAndTheTranscriptShowsTheOutcome) {
    TempDir d;
    d.write("KW.EXE", kwtest::kwExe());
    // Left margin 40 over the "1" shown, laptop colours, update, a key, quit.
    Outcome r = runKwset(d, "b40\nahqx q");
    EXPECT_EQ(r.status, 0);
    std::string now = d.read("KW.EXE");
    EXPECT_EQ(kwtest::byteAt(now, kwtest::kRecordAt + 8), 40);
    EXPECT_EQ(kwtest::byteAt(now, kwtest::kRecordAt + 14), 0x07);
    EXPECT_NE(r.out.find("Loading current defaults from KW.EXE\n\f\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(16, ' ') + "Updating KW defaults.  Done.\n" + std::string(16, ' ') +
                         "Press any key to continue.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(ScriptedKwset, InputEndingMidwayWritesNothing) {
    TempDir d;
    const std::string original = kwtest::kwExe();
    d.write("KW.EXE", original);
    Outcome r = runKwset(d, "b40\nah");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(d.read("KW.EXE"), original);
}

}  // namespace
