// The suite as installed by `cmake --install`: every program in bin/ with its
// compressed manual page and its bash completion, the sample survey in
// share/, the licence and the changelog with the notes, the Linux options answered
// before any screen, and the installed menu starting a module beside itself.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using pty_harness::PtyProcess;
using testing_support::TempDir;

const fs::path kStage = PX_STAGE;

std::vector<std::string> programs() {
    std::vector<std::string> names;
    std::stringstream list(PX_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Outcome {
    int status = -1;  // -1: did not exit normally
    std::string out, err;
};

// Runs the program with the arguments, standard input from /dev/null and its
// two outputs in files of the directory (or standard output closed).
Outcome run(const TempDir& d, const fs::path& program, const std::vector<std::string>& args,
            bool outputClosed = false) {
    std::vector<std::string> store{program.string()};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string out = d.path() + "/out", err = d.path() + "/err";
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (outputClosed) ::close(1);
        ::alarm(30);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Outcome r;
    int st = 0;
    if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

TEST(InstalledTree, EveryProgramWithItsManualPageAndTheSampleSurvey) {
    ASSERT_FALSE(programs().empty());
    for (const std::string& name : programs()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(::access((kStage / "bin" / name).c_str(), X_OK), 0);
        // Every program of the suite is found by px-<Tab>, but the worksheet keeps its own name.
        if (name != "gl_pd") {
            EXPECT_EQ(name.rfind("px-", 0), 0u);
        }
        EXPECT_TRUE(fs::is_regular_file(kStage / "share/man/man1" / (name + ".1.gz")));
        EXPECT_TRUE(fs::is_regular_file(kStage / "share/bash-completion/completions" / name));
    }
    EXPECT_TRUE(fs::is_regular_file(kStage / "share/man/man7/panoptix.7.gz"));
    EXPECT_TRUE(fs::is_regular_file(kStage / "share/doc/panoptix/copyright"));
    EXPECT_TRUE(fs::is_regular_file(kStage / "share/doc/panoptix/changelog.gz"));
    EXPECT_TRUE(fs::is_regular_file(kStage / "share/panoptix/examples/SURVEY.TXT"));
    EXPECT_TRUE(fs::is_regular_file(kStage / "share/panoptix/examples/LABELS.TXT"));
    EXPECT_EQ(fs::file_size(kStage / "share/panoptix/examples/KW.EXE"), 40960u);
    // The generator of the sample KW.EXE is a tool of the build, not a program of the suite.
    EXPECT_FALSE(fs::exists(kStage / "bin/make-kw-exe"));
}

TEST(InstalledOptions, HelpVersionAndAnUnknownOptionOnEveryProgram) {
    TempDir d;
    for (const std::string& name : programs()) {
        SCOPED_TRACE(name);
        const fs::path bin = kStage / "bin" / name;

        Outcome help = run(d, bin, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        std::stringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;

        const std::string bugs = std::string("Report bugs at: <") + PX_HOMEPAGE + ">\n";
        EXPECT_EQ(help.out.substr(help.out.size() - std::min(help.out.size(), bugs.size())), bugs);

        Outcome version = run(d, bin, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out.rfind(name + " (PANOPTIX) " + PX_VERSION + "\nCopyright (C) ", 0), 0u) << version.out;
        EXPECT_NE(version.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos);
        EXPECT_EQ(version.err, "");

        Outcome bad = run(d, bin, {"--colour"});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind(name + ": unknown option '--colour'\nUsage: " + name, 0), 0u) << bad.err;
    }
}

// A closed standard output is taken by /dev/null before anything of a
// program runs, so no file it opens can become it and the answer to
// --version still succeeds, in every program.
TEST(InstalledOptions, EveryProgramStartsWithAClosedStandardOutputTaken) {
    TempDir d;
    for (const std::string& name : programs()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(d, kStage / "bin" / name, {"--version"}, true).status, 0);
    }
}

// On a terminal too the answer comes without a screen: no escape sequence,
// the modes as they were.
TEST(InstalledOptions, HelpOnATerminalDrawsNoScreen) {
    PtyProcess::Options opt;
    opt.args = {"--help"};
    PtyProcess p((kStage / "bin/px-menu").string(), std::move(opt));
    ASSERT_EQ(p.error(), "");
    auto e = p.waitExit();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_NE(p.output().find("Usage: px-menu [--weight NAME] [off|OFF]"), std::string::npos) << p.output();
    EXPECT_EQ(p.output().find('\x1b'), std::string::npos) << p.output();
    EXPECT_TRUE(p.modes().c_lflag & ICANON);
}

// The installed menu, started as a user would, starts PX-FREQ1 from its own
// bin/ and gets the screen back when it ends.
TEST(InstalledMenu, StartsAModuleFromBinFromPathAndThroughALink) {
    struct Start {
        const char* how;
        std::string program;
        std::vector<std::string> args;
    };
    TempDir d;
    const fs::path examples = kStage / "share/panoptix/examples";
    fs::copy_file(examples / "SURVEY.TXT", fs::path(d.path()) / "SURVEY.TXT");
    fs::copy_file(examples / "LABELS.TXT", fs::path(d.path()) / "LABELS.TXT");
    fs::create_directory(fs::path(d.path()) / "links");
    fs::create_symlink(kStage / "bin/px-menu", fs::path(d.path()) / "links/px-menu");
    const std::string bin = (kStage / "bin").string();
    const Start starts[] = {
        {"from bin/", bin + "/px-menu", {"off"}},
        {"from the PATH", "/usr/bin/env", {"px-menu", "off"}},
        {"through a link elsewhere", d.path() + "/links/px-menu", {"off"}},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.how);
        PtyProcess::Options opt;
        opt.cwd = d.path();
        opt.args = s.args;
        opt.env.emplace_back("PATH", bin + ":/usr/bin:/bin");
        PtyProcess p(s.program, std::move(opt));
        ASSERT_EQ(p.error(), "");
        ASSERT_TRUE(p.waitForText("Press ENTER to proceed")) << p.output();
        p.send("\r");
        ASSERT_TRUE(p.waitForText("[1] to [7]")) << p.output();
        p.send("1");
        ASSERT_TRUE(p.waitForText("Name of raw data file  ?")) << p.output();
        p.send("survey\r");
        ASSERT_TRUE(p.waitForText("Name of labels file    ?")) << p.output();
        p.send("labels\r");
        ASSERT_TRUE(p.waitForText("[X] to exit")) << p.output();
        EXPECT_EQ(p.screen().row(2), "PX-FREQ1            PANOPTIX           File: SURVEY.TXT");
        std::size_t mark = p.output().size();
        p.send("x");
        ASSERT_TRUE(p.waitUntil([&](const pty_harness::VtScreen& vt) {
            return p.output().size() > mark && vt.contains("[1] to [7]") && vt.contains("PX-MENU");
        })) << p.output().substr(mark);
        p.send("x");
        auto e = p.waitExit();
        EXPECT_TRUE(e.exited);
        EXPECT_EQ(e.code, 0);
    }
}

}  // namespace
