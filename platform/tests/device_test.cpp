// The screen and printer devices. The printer is tried with no spooler on
// the PATH, with a stand-in spooler that keeps what it was sent, and with
// one that refuses the job.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process/device.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/path_setting.h"
#include "tests/support/planted_links.h"
#include "tests/support/testdir.h"

namespace {

using platform::PrinterDevice;
using testing_support::PathSetting;
using testing_support::TempDir;

// A stand-in spooler script in dir/bin.
void writeSpooler(const TempDir& d, const std::string& body) {
    ::mkdir((d.path() + "/bin").c_str(), 0755);
    d.write("bin/lp", "#!/bin/sh\n" + body + "\n");
    ::chmod((d.path() + "/bin/lp").c_str(), 0755);
}

TEST(ScreenDevice, WritesAtTheCursorInTheCurrentColours) {
    platform::VirtualConsole con;
    con.textColor(14);
    platform::ScreenDevice dev(con);
    dev.write("Mean ");
    dev.writeLine("3.5");
    dev.writeLine("next");
    EXPECT_EQ(con.row(1), "Mean 3.5");
    EXPECT_EQ(con.row(2), "next");
    EXPECT_EQ(con.attrAt(1, 1), 14);
    EXPECT_EQ(con.whereY(), 3);
}

TEST(PrinterDevice, WithoutASpoolerAppendsPagesToAFileInTheCurrentDirectory) {
    TempDir d;
    PathSetting path(d.path() + "/nothing-here");
    {
        PrinterDevice lst;
        lst.writeLine("Command ?  desc c1");
        lst.write("\xE4 mean");  // code page 437 stays as it is
        lst.close();
        EXPECT_EQ(lst.destination(), PrinterDevice::kPrinterFileName);
        EXPECT_EQ(lst.takeProblem(), "");
    }
    PrinterDevice again;
    again.writeLine("second");
    again.close();
    EXPECT_EQ(d.read(PrinterDevice::kPrinterFileName),
              "Command ?  desc c1\r\n\xE4 mean\r\n\f"
              "second\r\n\f");
}

TEST(PrinterDevice, FeedsThePaperAfterEveryFullPage) {
    TempDir d;
    PathSetting path(d.path() + "/nothing-here");
    PrinterDevice lst;
    for (int i = 0; i < PrinterDevice::kPageLines + 1; ++i) lst.writeLine("x");
    lst.close();
    std::string expected;
    for (int i = 0; i < PrinterDevice::kPageLines; ++i) expected += "x\r\n";
    expected += "\fx\r\n\f";
    EXPECT_EQ(d.read(PrinterDevice::kPrinterFileName), expected);
}

TEST(PrinterDevice, SendsOneJobToTheSpoolerWithoutAShell) {
    TempDir d;
    writeSpooler(d, "cat > \"$PX_TEST_SPOOL\"");
    ::setenv("PX_TEST_SPOOL", (d.path() + "/job").c_str(), 1);
    PathSetting path(d.path() + "/bin:/usr/bin:/bin");
    PrinterDevice lst;
    lst.writeLine("one; echo not run");
    lst.writeLine("two");
    lst.close();
    ::unsetenv("PX_TEST_SPOOL");
    EXPECT_EQ(lst.destination(), "lp");
    EXPECT_EQ(lst.takeProblem(), "");
    EXPECT_EQ(d.read("job"), "one; echo not run\r\ntwo\r\n\f");
    EXPECT_FALSE(d.exists(PrinterDevice::kPrinterFileName));
}

TEST(PrinterDevice, ARefusingSpoolerIsToldOnceAndNeverEndsTheProgram) {
    TempDir d;
    writeSpooler(d, "exit 1");
    PathSetting path(d.path() + "/bin:/usr/bin:/bin");
    PrinterDevice lst;
    // More than a pipe holds, so the writes meet a closed pipe.
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) lst.writeLine(line);
    lst.close();
    std::string problem = lst.takeProblem();
    EXPECT_EQ(problem.rfind("Printer not ready", 0), 0u) << problem;
    EXPECT_EQ(lst.takeProblem(), "");
    lst.writeLine("after");
    lst.close();
    EXPECT_EQ(lst.takeProblem(), "");
}

// Regression: the spooler was started by a search of its own, which takes an
// empty entry of PATH as the current directory, so a planted ./lp ran.
TEST(PrinterDevice, EmptyPathEntryNeverRunsALpFromTheCurrentDirectory) {
    const struct {
        const char* name;
        bool realSpooler;  // a real lp in a directory after the empty entry
        const char* path;  // %s: that directory
    } cases[] = {
        {"empty entry before the spooler's", true, ":%s:/usr/bin:/bin"},
        {"empty entry at the end", true, "%s:/usr/bin:/bin:"},
        {"only empty entries", false, "::"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        writeSpooler(d, "cat > \"$PX_TEST_SPOOL\"");
        if (!c.realSpooler) ::unlink((d.path() + "/bin/lp").c_str());
        ::mkdir((d.path() + "/work").c_str(), 0755);
        d.write("work/lp", "#!/bin/sh\n# a redirection, so it leaves its mark with any PATH\n: > \"$PX_TEST_SPOOL.planted\"\n");
        ::chmod((d.path() + "/work/lp").c_str(), 0755);
        ::setenv("PX_TEST_SPOOL", (d.path() + "/job").c_str(), 1);
        char path[512];
        std::snprintf(path, sizeof path, c.path, (d.path() + "/bin").c_str());
        PathSetting setting(path);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(::chdir((d.path() + "/work").c_str()), 0);
        PrinterDevice lst;
        lst.writeLine("page");
        lst.close();
        ASSERT_EQ(::chdir(cwd), 0);
        ::unsetenv("PX_TEST_SPOOL");
        EXPECT_FALSE(d.exists("job.planted"));
        EXPECT_EQ(lst.takeProblem(), "");
        if (c.realSpooler) {
            EXPECT_EQ(lst.destination(), "lp");
            EXPECT_EQ(d.read("job"), "page\r\n\f");
        } else {
            EXPECT_EQ(lst.destination(), PrinterDevice::kPrinterFileName);
            EXPECT_TRUE(d.exists(std::string("work/") + PrinterDevice::kPrinterFileName));
        }
    }
}

// Regression: without a spooler the printer's text was appended to whatever
// a PRINTER.TXT link in the current folder led to, and a link leading nowhere
// created its target, even when another user had planted it in a shared folder.
TEST(PrinterDevice, RegressionPrinterFileFollowedALinkPlantedInASharedFolder) {
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "planting another user's links needs root";
    testing_support::KernelLinkProtectionOff kernelOff;
    for (const char* target : {"notes.txt", "created.txt"}) {
        SCOPED_TRACE(target);
        TempDir d;
        testing_support::SharedFolder shared(d);
        ASSERT_TRUE(shared.plant(PrinterDevice::kPrinterFileName, shared.victim(target)));
        PathSetting path(d.path() + "/nothing-here");
        ASSERT_EQ(::chdir("S"), 0);
        PrinterDevice lst;
        lst.writeLine("Command ?  desc c1");
        lst.close();
        ASSERT_EQ(::chdir(d.path().c_str()), 0);
        EXPECT_EQ(lst.takeProblem(), "Printer not ready: PRINTER.TXT: a link planted by another user; not followed");
        EXPECT_EQ(d.read("victim/notes.txt"), testing_support::SharedFolder::kNotes);
        EXPECT_FALSE(d.exists("victim/created.txt"));
    }
}

}  // namespace
