// Job control on a terminal: a whole job stopped and continued in every
// order (a module under its menu, and under a wrapper script), with the
// machine kept busy, and Ctrl-Z then fg through a real interactive shell.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

const std::string kQuestion = "Name of raw data file  ?";

// The module's first answer names this file.
struct Survey {
    testing_support::TempDir dir;
    Survey() { dir.writeLines("data.txt", {"1", "2", "2"}); }
};

// An interactive bash in the survey's folder, with a prompt of its own.
PtyProcess::Options interactiveShell(const Survey& s) {
    PtyProcess::Options opt;
    opt.args = {"--norc", "--noprofile", "-i"};
    opt.cwd = s.dir.path();
    opt.env = {{"TERM", "xterm"}, {"PS1", "px-shell$ "}};
    return opt;
}

// The shell's own screen is back, with its prompt on the cursor's line.
bool atShellPrompt(const VtScreen& v) { return !v.onAlternate() && v.row(v.cursorRow()).find("px-shell$") == 0; }

// The same after the shell said the job stopped.
bool stoppedAtShellPrompt(const VtScreen& v) { return atShellPrompt(v) && v.contains("Stopped"); }

// Processes that keep every processor busy while they live, so that the
// signals and the programs meet in as many orders as a loaded machine gives.
class Load {
public:
    explicit Load(int n) {
        for (int i = 0; i < n; ++i) {
            pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(120);
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Load() {
        for (pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> pids_;
};

enum class Job { ModuleUnderTheMenu, ModuleUnderAWrapperScript };

// The job started in a foreground group of its own, up to the module's
// first question; module is set to the module's process.
std::unique_ptr<PtyProcess> startJob(const Survey& s, Job job, pid_t& module) {
    const std::string freq = pty_harness::findBinary("px-freq1");
    PtyProcess::Options opt;
    opt.cwd = s.dir.path();
    opt.jobControl = true;
    std::unique_ptr<PtyProcess> p;
    if (job == Job::ModuleUnderTheMenu) {
        opt.args = {"off"};
        p = std::make_unique<PtyProcess>(pty_harness::findBinary("px-menu"), std::move(opt));
        EXPECT_TRUE(p->waitForText("Press ENTER to proceed")) << p->output();
        p->send("\r");
        EXPECT_TRUE(p->waitForText("[X] to exit")) << p->output();
        p->send("1");
    } else {
        // Not the script's last command, so the shell waits for it rather than becoming it.
        s.dir.write("wrapper.sh", "#!/bin/sh\n'" + freq + "'\nstatus=$?\nexit $status\n");
        p = std::make_unique<PtyProcess>("/bin/sh", PtyProcess::Options{{s.dir.path() + "/wrapper.sh"}, s.dir.path(), 80, 25, {{"TERM", "xterm"}}, true});
    }
    EXPECT_TRUE(p->waitForText(kQuestion)) << p->output();
    module = childOf(p->pid());
    return p;
}

// A letter typed is echoed, and rubbed out again: the module reads its terminal.
::testing::AssertionResult dialogueGoesOn(PtyProcess& p) {
    p.send("q");
    if (!p.waitForText(kQuestion + " q")) return ::testing::AssertionFailure() << "no echo: " << p.output();
    p.send("\x7f");
    if (!p.waitUntil([](const VtScreen& s) { return s.cursorVisible() && s.contains(kQuestion) && !s.contains("? q"); }))
        return ::testing::AssertionFailure() << "no rub-out";
    if (!rawModes(p.modes())) return ::testing::AssertionFailure() << "terminal not raw";
    return ::testing::AssertionSuccess();
}

class StopAndContinue : public ::testing::TestWithParam<Job> {};

// Regression: a module stopped with the whole job stayed stopped after the
// continue (its own stop was raised again after the continue had come), and
// the keys typed were echoed by the terminal.
TEST_P(StopAndContinue, ModuleStoppedWithItsJobStayedStoppedAfterTheContinue) {
    Survey s;
    pid_t module = -1;
    auto p = startJob(s, GetParam(), module);
    ASSERT_GT(module, 0);
    const pid_t group = p->pid();
    Load load(static_cast<int>(std::max(2L, ::sysconf(_SC_NPROCESSORS_ONLN))));
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(::kill(-group, SIGTSTP), 0);
        switch (round % 3) {
        case 0:  // as a shell does: once the job's leader is seen stopped
            ASSERT_TRUE(p->waitUntil([&](const VtScreen&) { return p->stopped(); }));
            // The menu stops after its module, so the shell gets the terminal as the module left it.
            if (GetParam() == Job::ModuleUnderTheMenu) {
                EXPECT_TRUE(PtyProcess::processStopped(module));
                EXPECT_FALSE(rawModes(p->modes()));
            }
            break;
        case 1:  // the continue overtakes the stop
            break;
        case 2:  // once every process of the job has stopped
            ASSERT_TRUE(p->waitUntil(
                [&](const VtScreen&) { return p->stopped() && PtyProcess::processStopped(module); }));
            EXPECT_FALSE(rawModes(p->modes()));  // the shell's terminal meanwhile
            break;
        }
        ASSERT_EQ(::kill(-group, SIGCONT), 0);
        ASSERT_TRUE(dialogueGoesOn(*p));
    }
    EXPECT_FALSE(PtyProcess::processStopped(module));
    EXPECT_FALSE(p->stopped());
    // Ctrl-C leaves the module; the menu (if any) is left by X.
    p->send("\x03");
    if (GetParam() == Job::ModuleUnderTheMenu) {
        ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
        p->send("x");
    }
    auto st = p->waitExit();
    EXPECT_TRUE(st.exited || st.signal == SIGINT) << st.signal;
}

INSTANTIATE_TEST_SUITE_P(Jobs, StopAndContinue,
                         ::testing::Values(Job::ModuleUnderTheMenu, Job::ModuleUnderAWrapperScript),
                         [](const auto& info) {
                             return info.param == Job::ModuleUnderTheMenu ? "ModuleUnderTheMenu"
                                                                          : "ModuleUnderAWrapperScript";
                         });

// Ctrl-Z at a question of a module started from an interactive shell: the
// shell's prompt and screen come back; fg brings the module's screen back
// and its dialogue goes on where it was.
TEST(ShellJobControl, CtrlZSuspendsAndFgResumesTheDialogue) {
    Survey s;
    PtyProcess sh("/bin/bash", interactiveShell(s));
    ASSERT_EQ(sh.error(), "");
    const VtScreen& vt = sh.screen();
    ASSERT_TRUE(sh.waitForText("px-shell$")) << sh.output();
    sh.send("echo shell-before\r");
    ASSERT_TRUE(sh.waitForText("px-shell$ echo shell-before")) << sh.output();
    sh.send("'" + pty_harness::findBinary("px-freq1") + "'\r");
    ASSERT_TRUE(sh.waitUntil([](const VtScreen& v) { return v.onAlternate() && v.cursorVisible() && v.contains(kQuestion); }))
        << sh.output();
    sh.send("dat");
    ASSERT_TRUE(sh.waitForText(kQuestion + " dat")) << sh.output();

    sh.send("\x1a");
    ASSERT_TRUE(sh.waitUntil(stoppedAtShellPrompt)) << sh.output();
    EXPECT_TRUE(vt.contains("shell-before"));  // the shell's screen as it was
    EXPECT_FALSE(vt.contains(kQuestion));

    sh.send("fg\r");
    ASSERT_TRUE(sh.waitUntil([](const VtScreen& v) {
        return v.onAlternate() && v.cursorVisible() && v.contains(kQuestion + " dat");
    })) << sh.output();
    EXPECT_EQ(vt.row(2), "PX-FREQ1            PANOPTIX");
    sh.send("a\r");
    ASSERT_TRUE(sh.waitForText("Name of labels file    ?")) << sh.output();

    sh.send("\x03");
    ASSERT_TRUE(sh.waitUntil(atShellPrompt)) << sh.output();
    sh.send("exit\r");
    auto st = sh.waitExit();
    EXPECT_TRUE(st.exited) << sh.output();
}

// Regression: a stop from outside (kill -TSTP) of a module the menu started
// stopped the module alone: the menu went on waiting, the shell never said
// "Stopped" and kept a blank screen. Now the job stops as with Ctrl-Z, and
// fg brings the module's question back with its dialogue.
TEST(ShellJobControl, StopFromOutsideOfAModuleUnderTheMenuStopsTheJob) {
    Survey s;
    PtyProcess sh("/bin/bash", interactiveShell(s));
    ASSERT_EQ(sh.error(), "");
    const VtScreen& vt = sh.screen();
    ASSERT_TRUE(sh.waitForText("px-shell$")) << sh.output();
    sh.send("'" + pty_harness::findBinary("px-menu") + "' off\r");
    ASSERT_TRUE(sh.waitForText("Press ENTER to proceed")) << sh.output();
    sh.send("\r");
    ASSERT_TRUE(sh.waitForText("[X] to exit")) << sh.output();
    sh.send("1");
    ASSERT_TRUE(sh.waitForText(kQuestion)) << sh.output();
    const pid_t menu = childOf(sh.pid());
    ASSERT_GT(menu, 0);
    const pid_t module = childOf(menu);
    ASSERT_GT(module, 0);

    ASSERT_EQ(::kill(module, SIGTSTP), 0);
    ASSERT_TRUE(sh.waitUntil(stoppedAtShellPrompt)) << sh.output();
    EXPECT_TRUE(PtyProcess::processStopped(menu));

    sh.send("fg\r");
    ASSERT_TRUE(sh.waitUntil([](const VtScreen& v) { return v.onAlternate() && v.cursorVisible() && v.contains(kQuestion); }))
        << sh.output();
    EXPECT_EQ(vt.row(2), "PX-FREQ1            PANOPTIX");
    sh.send("dat");
    ASSERT_TRUE(sh.waitForText(kQuestion + " dat")) << sh.output();
    EXPECT_TRUE(rawModes(sh.modes()));

    sh.send("\x03");
    ASSERT_TRUE(sh.waitForText("[X] to exit")) << sh.output();
    sh.send("x");
    ASSERT_TRUE(sh.waitUntil(atShellPrompt)) << sh.output();
    sh.send("exit\r");
    EXPECT_TRUE(sh.waitExit().exited) << sh.output();
}

}  // namespace
