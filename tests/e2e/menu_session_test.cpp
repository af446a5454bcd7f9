// The menu and the programs it starts, as real processes: on a terminal
// (the child gets the terminal and the menu takes it back, also when the
// child is killed) and in scripted use (one answers file drives the menu
// and its children, the transcripts in order).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::childOf;
using pty_harness::PtyProcess;
using pty_harness::rawModes;
using pty_harness::VtScreen;

const std::string kMenuPrompt = " Choose  Options Numbers    [1] to [7]       [X] to exit";

struct Survey {
    testing_support::TempDir dir;
    Survey() {
        dir.writeLines("data.txt", {"1,1", "1,2", "2,2", "9,1"});
        dir.writeLines("labels.txt", {"\"SEX\",\"Sex of respondent\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\"",
                                      "\"VOTE\",\"Intends to vote\"", "\"VOTE\",\"Yes\"", "\"VOTE\",\"No\""});
    }
};

std::unique_ptr<PtyProcess> startMenu(const Survey& s) {
    std::string bin = pty_harness::findBinary("px-menu");
    EXPECT_FALSE(bin.empty());
    PtyProcess::Options opt;
    opt.cwd = s.dir.path();
    opt.args = {"off"};
    auto p = std::make_unique<PtyProcess>(bin, std::move(opt));
    EXPECT_EQ(p->error(), "");
    return p;
}

// The menu drawn whole after the output so far (mark), in its colours.
void expectMenuBack(PtyProcess& p, std::size_t mark) {
    ASSERT_TRUE(p.waitUntil([&](const VtScreen& s) {
        return p.output().find("\x1b[2J", mark) != std::string::npos && s.cursorVisible() &&
               s.row(25) == kMenuPrompt && s.row(1) == "PX-MENU         PANOPTIX";
    })) << p.output().substr(mark);
    const VtScreen& vt = p.screen();
    EXPECT_EQ(vt.row(4), " Module  [1]   PX-FREQ1    Frequencies of one variable");
    EXPECT_EQ(vt.attr(1, 1), 0x0E);   // yellow on black
    EXPECT_EQ(vt.attr(17, 1), 0x0F);  // white
    EXPECT_EQ(vt.attr(80, 24), 0x0E);
    EXPECT_TRUE(rawModes(p.modes()));
}

TEST(MenuOnATerminal, StartsAModuleAndIsBackWhenItEnds) {
    Survey s;
    auto p = startMenu(s);
    const VtScreen& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Press ENTER to proceed")) << p->output();
    EXPECT_EQ(vt.row(8), std::string(16, ' ') + "\u2551  S U R V E Y   A N A L Y S I S   S Y S T E M  \u2551");
    p->send("\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    EXPECT_TRUE(rawModes(p->modes()));
    p->send("1");
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    EXPECT_EQ(vt.row(2), "PX-FREQ1            PANOPTIX");
    EXPECT_EQ(vt.attr(80, 25), 0x1F);  // the module's own white on blue
    p->send("data\rlabels\r");
    ASSERT_TRUE(p->waitForText("Variable List - [Y]es or [N]o .. [X] to exit")) << p->output();
    std::size_t mark = p->output().size();
    p->send("x");
    expectMenuBack(*p, mark);
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
    EXPECT_FALSE(rawModes(p->modes()));
}

// A module killed while it holds the terminal (its raw modes, its blue, its
// cursor) leaves the menu a terminal it takes back whole.
TEST(MenuOnATerminal, TakesTheTerminalBackFromAKilledChild) {
    Survey s;
    auto p = startMenu(s);
    ASSERT_TRUE(p->waitForText("Press ENTER to proceed")) << p->output();
    p->send("\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    p->send("5");
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    EXPECT_EQ(p->screen().row(2), "PX-CASES            PANOPTIX");
    pid_t child = childOf(p->pid());
    ASSERT_GT(child, 0);
    std::size_t mark = p->output().size();
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    expectMenuBack(*p, mark);
    // Keys work again as the menu's: 6 asks for a drive in the menu's field.
    p->send("6");
    ASSERT_TRUE(p->waitForText("Drive :")) << p->output();
    EXPECT_EQ(p->screen().attr(55, 19), 0x70);
    p->send("\r");
    ASSERT_TRUE(p->waitForText("Press ENTER to return to main menu")) << p->output();
    p->send("\rx");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
}

// Regression: the menu drew its own screen again before its prompt, so the
// output of a program named at entry 7 was wiped before it could be read.
TEST(MenuOnATerminal, OwnProgramsOutputStaysOnTheShellsScreenAboveThePrompt) {
    Survey s;
    auto p = startMenu(s);
    const VtScreen& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Press ENTER to proceed")) << p->output();
    EXPECT_TRUE(vt.onAlternate());
    p->send("\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    p->send("7");
    ASSERT_TRUE(p->waitForText("Name of program to run   ?")) << p->output();
    p->send("/bin/echo\r");
    ASSERT_TRUE(p->waitForText("Parameter if any         ?")) << p->output();
    p->send("hello\r");
    const std::string prompt = "Press ENTER to return to the main menu ..";
    ASSERT_TRUE(p->waitUntil([&](const VtScreen& v) { return !v.onAlternate() && v.cursorVisible() && v.contains(prompt); }))
        << p->output();
    const int hello = vt.findRow("hello");
    ASSERT_GT(hello, 0) << p->output();
    EXPECT_EQ(vt.row(hello), "hello");
    EXPECT_GT(vt.findRow(prompt), hello);
    EXPECT_FALSE(vt.contains("PX-MENU"));
    std::size_t mark = p->output().size();
    p->send("\r");
    expectMenuBack(*p, mark);
    EXPECT_TRUE(vt.onAlternate());
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited && st.code == 0) << p->output();
    EXPECT_FALSE(vt.onAlternate());
    EXPECT_EQ(vt.alternateEntered(), vt.alternateLeft());
    // The shell's next prompt starts a line of its own below the answered one.
    EXPECT_GT(vt.cursorRow(), vt.findRow(prompt)) << p->output();
    EXPECT_EQ(vt.cursorCol(), 1);
}

// Regression: the menu killed alone while a module ran ended at once, and the
// module went on reading the terminal, swallowing what was typed at the shell.
TEST(MenuOnATerminal, MenuEndedByASignalEndsItsModuleFirst) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        Survey s;
        auto p = startMenu(s);
        ASSERT_TRUE(p->waitForText("Press ENTER to proceed")) << p->output();
        p->send("\r");
        ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
        p->send("1");
        ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
        pid_t module = childOf(p->pid());
        ASSERT_GT(module, 0);
        ASSERT_EQ(::kill(p->pid(), sig), 0);
        auto st = p->waitExit();
        EXPECT_EQ(st.signal, sig) << st.code;
        // The menu waited for it, so the module is gone, not left running on its own.
        EXPECT_EQ(::kill(module, 0), -1);
        if (::kill(module, 0) == 0) ::kill(module, SIGKILL);
        EXPECT_FALSE(rawModes(p->modes()));
    }
}

// px-menu < answers > transcript (or the answers through a pipe), with its status.
std::pair<int, std::string> runScripted(const Survey& s, const std::string& answers, bool pipe = false) {
    std::string bin = pty_harness::findBinary("px-menu");
    EXPECT_FALSE(bin.empty());
    s.dir.write("answers.txt", answers);
    int fds[2] = {-1, -1};
    if (pipe) {
        // Small enough to sit in the pipe whole before the menu starts.
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
        ::close(fds[1]);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = pipe ? fds[0] : ::open("answers.txt", O_RDONLY);
        int out = ::open("transcript.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::unsetenv("DOS_DRIVES");
        ::alarm(60);
        ::execl(bin.c_str(), "px-menu", "off", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pipe) ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, s.dir.read("transcript.txt")};
}

class MenuScripted : public ::testing::TestWithParam<bool> {};

TEST_P(MenuScripted, AnswersDriveTheMenuAndTheProgramsItStartsInOrder) {
    Survey s;
    // Title ENTER; PX-FREQ1 on SEX with missing code 9, no saving, X; dirvu
    // on C: with a key for its page and ENTER; PX-CASES writing the men to
    // MEN.TXT, no other variable or file; then X.
    auto [status, t] = runScripted(s, "\n1data\nlabels\nnsex\n9\n\nnx" "6c\n \n"
                                      "5data\nlabels\nnsex\n9\nn1\n1\ni\nmen.txt\nnn" "x",
                                   GetParam());
    EXPECT_EQ(status, 0);
    std::size_t at = 0;
    const std::vector<std::string> steps = {
         "Press ENTER to proceed", kMenuPrompt, "Now loading PX-FREQ1 .. Wait !", "PX-FREQ1            PANOPTIX",
          "Variable List - [Y]es or [N]o .. [X] to exit", "          Valid Cases      3    Missing Cases     1",
          "Save results in output file  [Y]es [N]o ?", "Variable List - [Y]es or [N]o .. [X] to exit",
          "PX-MENU         PANOPTIX", kMenuPrompt, " Directory of C:\\   " + s.dir.path(),
          "Press any key to continue . . .", "Press ENTER to return to main menu", "PX-MENU         PANOPTIX",
         "Now loading PX-CASES .. Wait !", "Name of raw data file  ? data",
         "    2 cases out of    4 now written to the file MEN.TXT", "Another file       [Y]es   [N]o  ?",
         "PX-MENU         PANOPTIX", kMenuPrompt};
    for (const std::string& step : steps) {
        std::size_t next = t.find(step, at);
        ASSERT_NE(next, std::string::npos) << "missing after " << at << ": " << step << "\n" << t;
        at = next + step.size();
    }
    EXPECT_EQ(t.find("\x1b"), std::string::npos);
    EXPECT_EQ(s.dir.read("MEN.TXT"), "1,1\r\n1,2\r\n");
}

INSTANTIATE_TEST_SUITE_P(FileAndPipe, MenuScripted, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pipe" : "File"; });

TEST(MenuScriptedEnd, AnswersEndingInsideAChildEndTheChildAndThenTheMenu) {
    Survey s;
    auto [status, t] = runScripted(s, "\n5data\n");
    EXPECT_EQ(status, 3);
    EXPECT_NE(t.find("Name of labels file    ?"), std::string::npos) << t;
}

}  // namespace
