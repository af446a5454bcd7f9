// Starting programs: how a name is found, what the started program gets, and
// a console that hands its input and screen over to a child and back.
#include "platform/process/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/doserror.h"
#include "platform/terminal/console.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/path_setting.h"
#include "tests/support/pipe_feeder.h"
#include "tests/support/testdir.h"

namespace {

using platform::LaunchResult;
using testing_support::FakeLauncher;
using testing_support::PathSetting;
using testing_support::TempDir;

// The build has to define the macro as the path of the probe program. runProbe gives it to execv,
// which does not search PATH, so a bare name would not do.
const std::string kProbe = PX_LAUNCH_PROBE;

// With no content given, the file is executable by its mode only. That is enough for findProgram,
// which looks for a program without starting it.
void makeExecutable(const TempDir& d, const std::string& name, const std::string& content = "") {
    d.write(name, content);
    ::chmod((d.path() + "/" + name).c_str(), 0755);
}

std::string dirOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

TEST(FindProgram, NamesAndTheirErrors) {
    TempDir d;
    std::filesystem::create_directories(d.path() + "/bin");
    std::filesystem::create_directories(d.path() + "/dir");
    makeExecutable(d, "bin/tool");
    makeExecutable(d, "here-only");
    d.write("plain", "not a program");
    // The link names the running test program, and canonical resolves it to the real path. The
    // case for a bare name beside this program needs launch_probe to be in that same directory.
    const std::string ownDir = dirOf(std::filesystem::canonical("/proc/self/exe").string());
    // A name with a slash is taken as a path, and a bare name is looked for beside this program
    // and on PATH. The name with a NUL is built with its length, 6, to keep the byte: cut off at
    // the NUL it would read "tool" and be found in bin.
    const struct {
        const char* what;
        std::string name;
        std::string path;  // the directories of PATH
        std::optional<std::string> found;
        int error;
    } cases[] = {
        {"a path that does not exist", "./nothing", "", std::nullopt, platform::doserr::kFileNotFound},
        {"a path through a file", "./plain/x", "", std::nullopt, platform::doserr::kPathNotFound},
        {"a directory", "./dir", "", std::nullopt, platform::doserr::kAccessDenied},
        {"a file that is not executable", "./plain", "", std::nullopt, platform::doserr::kAccessDenied},
        {"a path to a program", "./bin/tool", "", "./bin/tool", 0},
        {"an absolute path", d.path() + "/bin/tool", "", d.path() + "/bin/tool", 0},
        {"a bare name beside this program", "launch_probe", "", ownDir + "/launch_probe", 0},
        {"a bare name on PATH", "tool", "/nonexistent:" + d.path() + "/bin", d.path() + "/bin/tool", 0},
        {"a bare name found but not executable", "plain", d.path(), std::nullopt, platform::doserr::kAccessDenied},
        {"empty PATH entries are not the current directory", "here-only", "::/nonexistent:", std::nullopt,
         platform::doserr::kFileNotFound},
        {"an empty name", "", d.path(), std::nullopt, platform::doserr::kFileNotFound},
        {"a name holding a NUL", std::string("tool\0x", 6), d.path() + "/bin", std::nullopt,
         platform::doserr::kFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // PATH is set anew for each case before findProgram is called, so no case depends on the
        // one before it.
        PathSetting path(c.path);
        // No case expects -1, so an error that findProgram leaves unset would show, also on
        // success, where 0 is expected.
        int error = -1;
        EXPECT_EQ(platform::findProgram(c.name, error), c.found);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ProcessLauncher, ExitStatusOrTheSignalThatEndedIt) {
    platform::ProcessLauncher l;
    LaunchResult r = l.run(kProbe, {"exit", "7"});
    EXPECT_EQ(r.startError, 0);
    EXPECT_EQ(r.exitStatus, 7);
    EXPECT_EQ(r.signal, 0);
    r = l.run(kProbe, {"kill"});
    EXPECT_EQ(r.startError, 0);
    // Death by a signal is reported as a shell does it, 128 plus the signal's number, so SIGTERM
    // (15) gives 143. The separate signal field tells this apart from a program that itself exits
    // with 143.
    EXPECT_EQ(r.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(r.signal, SIGTERM);
}

TEST(ProcessLauncher, StartFailuresAsOldErrorCodesAndNeverThroughAShell) {
    TempDir d;
    // Executable, but no program: a shell would run it, a direct start refuses.
    makeExecutable(d, "script", "touch shell-ran\n");
    platform::ProcessLauncher l;
    EXPECT_EQ(l.run("./missing", {}).startError, platform::doserr::kFileNotFound);
    // The script has no "#!" line, so the system refuses to execute it. Some ways of starting a
    // program, execvp among them, then pass the file to a shell, which would run the touch and
    // leave shell-ran behind.
    EXPECT_EQ(l.run("./script", {}).startError, platform::doserr::kBadFormat);
    EXPECT_FALSE(d.exists("shell-ran"));
    d.write("plain", "x");
    EXPECT_EQ(l.run("./plain", {}).startError, platform::doserr::kAccessDenied);
}

TEST(ProcessLauncher, ArgumentsReachTheProgramAsGiven) {
    TempDir d;
    // Each of the first five would change in a shell: the blank would split, the touch would run,
    // the star would expand, the semicolon would begin a new command and the empty word would
    // vanish.
    const std::vector<std::string> words = {"a b", "$(touch injected)", "*", "; rm -rf x", "", "c:"};
    std::vector<std::string> args = {"args", d.path() + "/args.txt"};
    args.insert(args.end(), words.begin(), words.end());
    platform::ProcessLauncher l;
    ASSERT_EQ(l.run(kProbe, args).exitStatus, 0);
    std::string expected;
    // The probe writes one argument to a line, leaving out its own first two, so the empty word
    // shows as an empty line.
    for (const auto& w : words) expected += w + "\n";
    EXPECT_EQ(d.read("args.txt"), expected);
    EXPECT_FALSE(d.exists("injected"));
}

// Sets a signal's action for the length of a scope and puts the former one back at its end. Two of
// them in one scope are undone in reverse order.
struct SignalAction {
    int sig;
    struct sigaction old{};
    // The handler is a plain function pointer, so a lambda passed here must not capture anything.
    // SIG_IGN is accepted as well.
    SignalAction(int s, void (*handler)(int)) : sig(s) {
        struct sigaction sa{};
        sa.sa_handler = handler;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, &old);
    }
    ~SignalAction() { ::sigaction(sig, &old, nullptr); }
};

TEST(ProcessLauncher, TheChildTakesInterruptsTheWaitingParentDoesNot) {
    TempDir d;
    // An ignored signal stays ignored across exec, unlike a handled one. The child reports SIGXFSZ
    // as default below, so the launcher must reset it before the program starts.
    platform::ignoreSignalForThisProgram(SIGXFSZ);
    platform::ProcessLauncher l;
    {
        // This process handles SIGINT and SIGQUIT: the child gets their default actions.
        SignalAction intr(SIGINT, [](int) {});
        SignalAction quit(SIGQUIT, [](int) {});
        ASSERT_EQ(l.run(kProbe, {"signals", d.path() + "/s.txt"}).exitStatus, 0);
        EXPECT_EQ(d.read("s.txt"), "SIGINT default, SIGQUIT default, SIGXFSZ default\n");
    }
    {
        // Inherited ignored (a background job): the child inherits them ignored too.
        SignalAction intr(SIGINT, SIG_IGN);
        ASSERT_EQ(l.run(kProbe, {"signals", d.path() + "/s.txt"}).exitStatus, 0);
        // Only SIGINT was set to ignored in this block. The default expected for SIGQUIT is what
        // this process has once the block above has restored its action.
        EXPECT_EQ(d.read("s.txt"), "SIGINT ignored, SIGQUIT default, SIGXFSZ default\n");
    }
    {
        // Ctrl-C reaches the whole foreground group; the waiting parent lives on.
        static volatile sig_atomic_t caught = 0;
        // The lambda can reach caught without a capture because it is static, and volatile
        // sig_atomic_t is the type a signal handler may safely write to.
        SignalAction intr(SIGINT, [](int) { caught = 1; });
        SignalAction quit(SIGQUIT, [](int) { caught = 1; });
        // The probe signals its parent process, so this works only if the launcher starts it
        // directly, with no process in between.
        LaunchResult r = l.run(kProbe, {"interrupt-parent"});
        EXPECT_EQ(r.exitStatus, 0);
        // A signal that was only blocked during the wait would be delivered once unblocked and
        // would set caught. Zero means both were discarded.
        EXPECT_EQ(caught, 0);
        struct sigaction now{};
        ::sigaction(SIGINT, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);  // the parent's own action is back
    }
}

// ---- a console around a child ----

TEST(ConsoleChild, TranscriptSoFarComesOutBeforeTheChildAndNotAgain) {
    TempDir d;
    int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    FakeLauncher l;
    // The fake reports a start error, so the console has to take its screen back after a child
    // that never ran as well.
    l.results.push_back({platform::doserr::kFileNotFound, 0, 0});
    std::string duringChild;
    // Reads the file at the moment the child would be running. What is missing then would come out
    // after the child's own output.
    l.whileRunning = [&](const FakeLauncher::Call&) { duringChild = d.read("out.txt"); };
    {
        // The console lives in an inner block so that it is gone before the descriptor is closed,
        // and its last screen can still be written.
        platform::Console con(std::make_unique<platform::StringKeys>(""),
                              std::make_unique<platform::TranscriptDisplay>(fd));
        con.writeLine("menu");
        con.clearScreen();
        con.writeLine("Now loading PX-FREQ1 .. Wait !");
        LaunchResult r = con.runChild(l, "px-freq1", {"a", "b"});
        EXPECT_EQ(r.startError, platform::doserr::kFileNotFound);
        con.clearScreen();  // the screen the child followed is not written twice
        con.writeLine("menu again");
    }
    ::close(fd);
    EXPECT_EQ(l.calls, (std::vector<FakeLauncher::Call>{{"px-freq1", {"a", "b"}}}));
    // Each finished screen is followed by a line with a form feed. "menu" was ended by
    // clearScreen, and the loading message by the start of the child.
    EXPECT_EQ(duringChild, "menu\n\f\nNow loading PX-FREQ1 .. Wait !\n\f\n");
    // Had clearScreen written the followed screen once more, the loading message would stand here
    // twice.
    EXPECT_EQ(d.read("out.txt"), duringChild + "menu again\n\f\n");
}

TEST(ConsoleChild, ScreenIsKeptAndTheDisplayTakesItBack) {
    platform::VirtualConsole con("x\n");
    FakeLauncher l;
    con.gotoXY(5, 7);
    con.textColor(14);
    con.write("kept");
    con.runChild(l, "other", {});
    // Four letters from column 5 of row 7 fill columns 5 to 8, so the row has four blanks in front
    // and the cursor stands at 9.
    EXPECT_EQ(con.row(7), "    kept");
    EXPECT_EQ(con.whereX(), 9);
    EXPECT_EQ(con.screen().attr(), 14);
    // The typed line was there before the child ran and must still be there for the parent.
    EXPECT_EQ(con.readLine(), "x");
}

// The parent reads one line, a child takes the next, the parent the one after.
void expectInputShared(int fd, const std::function<void()>& childReads) {
    FakeLauncher l;
    // The child's part is played by reading the descriptor directly while runChild waits. It sees
    // just what the console has left there.
    l.whileRunning = [&](const FakeLauncher::Call&) { childReads(); };
    platform::Console con(std::make_unique<platform::StreamKeys>(fd), std::make_unique<platform::RecordingDisplay>());
    EXPECT_EQ(con.readLine(), "first");
    con.runChild(l, "child", {});
    // The console must go on from where the child stopped, so it may neither keep bytes it read
    // earlier nor return to its own old position.
    EXPECT_EQ(con.readLine(), "third");
}

// A read from a pipe may return less than asked for, hence the loop. At the end of input or on an
// error it gives what it has, so a caller can ask for more than is left to get the rest. On a pipe
// that works only once the writing end is closed.
std::string readExactly(int fd, std::size_t n) {
    std::string s(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, s.data() + got, n - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    s.resize(got);
    return s;
}

TEST(ConsoleChild, TheChildFindsTheInputTheParentDidNotUse) {
    const std::string script = "first\nsecond\nthird\n";
    {
        SCOPED_TRACE("a regular file");
        TempDir d;
        d.write("in", script);
        int fd = ::open("in", O_RDONLY);
        ASSERT_GE(fd, 0);
        expectInputShared(fd, [&] {
            // "first" and its newline are 6 bytes, so the file position shows that the console
            // left nothing read ahead.
            EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
            EXPECT_EQ(readExactly(fd, 7), "second\n");
        });
        ::close(fd);
    }
    {
        SCOPED_TRACE("a pipe");
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        // The short script fits into the pipe, so it can be written before anyone reads. Bytes
        // taken from a pipe cannot be put back, so here the console must not take more than its
        // own line.
        ASSERT_EQ(::write(p[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
        ::close(p[1]);
        expectInputShared(p[0], [&] { EXPECT_EQ(readExactly(p[0], 7), "second\n"); });
        ::close(p[0]);
    }
}

// ---- real programs sharing scripted input ----

struct ProbeRun {
    // Stays -1 when the probe could not be started by fork or was ended by a signal, so it differs
    // from every exit status.
    int status = -1;
    std::string out;
};

// Runs the probe with the descriptor as its standard input and a file as its output.
ProbeRun runProbe(const TempDir& d, int in, const std::vector<std::string>& args) {
    std::vector<std::string> store{kProbe};
    // All strings must be in place before pointers to them are taken below, because growing the
    // vector may move them.
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The output file is opened in the child and becomes its standard output. The alarm set
        // after it survives execv, so a probe that hangs is killed after 60 seconds and the test
        // fails instead of waiting for good.
        int out = ::open((d.path() + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::alarm(60);
        ::execv(kProbe.c_str(), argv.data());
        ::_exit(127);
    }
    ProbeRun r;
    int st = 0;
    if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    // Read only after the wait, when the probe has written all its output.
    r.out = d.read("out.txt");
    return r;
}

// Lines of a transcript that hold text, in order.
std::vector<std::string> textLines(const std::string& t) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < t.size()) {
        std::size_t nl = t.find('\n', start);
        // A last line without a newline still counts and ends at the end of the text.
        if (nl == std::string::npos) nl = t.size();
        std::string l = t.substr(start, nl - start);
        if (!l.empty() && l != "\f") out.push_back(l);
        start = nl + 1;
    }
    return out;
}

// Regression: scripted input was read 4096 bytes ahead, so a child started by
// a scripted program found its answers gone, and so did whatever read the
// same input after the program ended.
TEST(ScriptedChild, ReadAheadWasLostToTheChildAndToTheNextReader) {
    // The long line is longer than a pipe holds at once.
    const std::string longLine(200000, 'L');
    // The lines go in turn to the parent (A), the child (B and the long one) and the parent again
    // (D), and the last is for the test itself. The CR and LF after B must count as one line end,
    // or the child's second line would be empty.
    const std::string script = "A\nB\r\n" + longLine + "\nD\nleft for the next reader\n";
    // The title stands at column 30, hence 29 blanks. The 127 echoed characters fill one row of 80
    // and leave 47 for the next, while readLine(40) returns only the first 40. The parent's lines
    // come twice: once before the child starts and once with its last screen.
    const std::vector<std::string> expected = {std::string(29, ' ') + "PROBE PARENT",
                                               "Parent line: A",
                                               "parent got: A",
                                               "B",
                                               "child got: B",
                                               std::string(80, 'L'),
                                               // the echo of the kept part, 127 typed characters
                                               std::string(47, 'L'),
                                               "child got: " + std::string(40, 'L'),
                                               // the parent's last screen, whole
                                               std::string(29, ' ') + "PROBE PARENT",
                                               "Parent line: A",
                                               "parent got: A",
                                               "child ended: error 0 status 0",
                                               "Parent again: D",
                                               "parent got: D"};
    {
        SCOPED_TRACE("standard input a regular file");
        TempDir d;
        d.write("in", script);
        int fd = ::open("in", O_RDONLY);
        ASSERT_GE(fd, 0);
        ProbeRun r = runProbe(d, fd, {"parent", "lines"});
        EXPECT_EQ(r.status, 0);
        auto lines = textLines(r.out);
        // The parent's screen comes out before the child's.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  std::vector<std::string>(expected.begin(), expected.begin() + 3));
        EXPECT_EQ(lines, expected);
        // The probe's standard input is a duplicate of this descriptor and shares its file
        // position, so reading here goes on exactly where the probe stopped.
        EXPECT_EQ(readExactly(fd, 100), "left for the next reader\n");
        ::close(fd);
    }
    {
        SCOPED_TRACE("standard input a pipe");
        TempDir d;
        // A plain write before the start would block, since nobody would yet be reading, so the
        // script has to be fed while the probe runs.
        testing_support::PipeFeeder feed(script);
        ASSERT_TRUE(feed.ok());
        ProbeRun r = runProbe(d, feed.readEnd(), {"parent", "lines"});
        feed.finish();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(textLines(r.out), expected);
        // This asks for more bytes than remain, so it returns only at the end of input. The
        // writing end must be closed by then, which is why finish is called first.
        EXPECT_EQ(readExactly(feed.readEnd(), 100), "left for the next reader\n");
    }
}

TEST(ScriptedChild, InputLeftAfterAnEndedDialogueStaysForTheNextReader) {
    for (bool pipeInput : {false, true}) {
        SCOPED_TRACE(pipeInput ? "pipe" : "file");
        TempDir d;
        const std::string script = "one\ntwo\nthree\n";
        int fd = -1;
        if (pipeInput) {
            int p[2];
            ASSERT_EQ(::pipe(p), 0);
            ASSERT_EQ(::write(p[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
            ::close(p[1]);
            fd = p[0];
        } else {
            d.write("in", script);
            fd = ::open("in", O_RDONLY);
        }
        // No parent dialogue takes part: the probe runs the child's two-line dialogue directly and
        // ends with "three" unread.
        ProbeRun r = runProbe(d, fd, {"child", "lines"});
        EXPECT_EQ(r.status, 0);
        // Each line shows first as the echo of what was typed and then as the program's answer.
        EXPECT_EQ(textLines(r.out), (std::vector<std::string>{"one", "child got: one", "two", "child got: two"}));
        EXPECT_EQ(readExactly(fd, 100), "three\n");
        ::close(fd);
    }
}

}  // namespace
