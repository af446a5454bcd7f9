// Screen capture from a real program on a terminal: the companion installs
// the capture program, PX-FREQ1 runs in a pseudo-terminal where F12 is
// pressed on two screens, and SNAPSAVE writes them out. The files must hold
// what the terminal showed.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/machine_file.h"
#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

const std::string kF12 = "\x1b[24~";

struct Session {
    testing_support::TempDir dir;
    std::string machine = dir.path() + "/machine.img";

    std::unique_ptr<PtyProcess> start(const std::string& program, std::vector<std::string> args = {}) {
        std::string bin = pty_harness::findBinary(program);
        EXPECT_FALSE(bin.empty()) << program << " not found under the build tree";
        PtyProcess::Options opt;
        opt.cwd = dir.path();
        opt.args = std::move(args);
        opt.env.emplace_back("PX_MACHINE", machine);
        auto p = std::make_unique<PtyProcess>(bin, std::move(opt));
        EXPECT_EQ(p->error(), "");
        return p;
    }
    void companion(std::vector<std::string> args) {
        auto p = start("px-dos", std::move(args));
        auto st = p->waitExit();
        EXPECT_TRUE(st.exited && st.code == 0) << p->output();
    }
    // A survey for PX-FREQ1 and a machine with the capture program.
    void surveyWithCapture() {
        dir.writeLines("data.txt", {"1", "2", "2"});
        dir.writeLines("labels.txt", {"\"SEX\",\"Sex of respondent\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\""});
        companion({"new"});
        companion({"snap"});
    }
};

// The file the rules make of a screen as the terminal shows it: rows 1 to
// 23 always, rows 24 and 25 only up to the last one holding text.
std::string expectedFile(const std::vector<std::string>& rows) {
    std::string out;
    for (int r = 0; r < 23; ++r) out += rows[static_cast<std::size_t>(r)] + "\r\n";
    if (!rows[24].empty()) out += rows[23] + "\r\n" + rows[24] + "\r\n";
    else if (!rows[23].empty()) out += rows[23] + "\r\n";
    return out;
}

TEST(PtyCapture, TwoScreensOfARealProgramWrittenOutBySnapsave) {
    Session s;
    s.surveyWithCapture();

    auto p = s.start("px-freq1");
    const auto& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    std::vector<std::string> first = vt.rowsText();
    p->send(kF12);
    p->send("data\r");
    ASSERT_TRUE(p->waitForText("Name of labels file    ?")) << p->output();
    p->send("labels\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    std::vector<std::string> second = vt.rowsText();
    p->send(kF12);
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited && st.code == 0) << p->output();

    auto save = s.start("px-snapsave", {"off"});
    ASSERT_TRUE(save->waitForText("SNAPSHOT.02 now written")) << save->output();
    st = save->waitExit();
    ASSERT_TRUE(st.exited && st.code == 0) << save->output();
    EXPECT_EQ(save->screen().row(1), "Now writing Screen Files");

    EXPECT_NE(s.dir.read("SNAPSHOT.01").find("\r\nName of raw data file  ?\r\n"), std::string::npos);
    EXPECT_EQ(s.dir.read("SNAPSHOT.01"), expectedFile(first));
    EXPECT_EQ(s.dir.read("SNAPSHOT.02"), expectedFile(second));
    EXPECT_FALSE(s.dir.exists("SNAPSHOT.03"));
}

// F12 while another program holds the machine file's lock: the program
// never waits for it. The bell rings, nothing is captured, and the next
// question is answered while the lock is still held.
TEST(PtyCapture, F12WhileTheMachineIsBusyRingsTheBellAndNeverWaits) {
    Session s;
    s.surveyWithCapture();
    platform::dos::MachineFile holder(s.machine);
    ASSERT_EQ(holder.open(), platform::dos::MachineStatus::Ok);

    auto p = s.start("px-freq1");
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    const int bellsBefore = p->screen().bells();
    p->send(kF12);
    ASSERT_TRUE(p->waitUntil([&](const pty_harness::VtScreen& vt) { return vt.bells() > bellsBefore; }))
        << p->output();
    p->send("data\r");
    ASSERT_TRUE(p->waitForText("Name of labels file    ?")) << p->output();
    holder.close();
    p->send("labels\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited && st.code == 0) << p->output();

    platform::dos::MachineFile after(s.machine);
    ASSERT_EQ(after.open(), platform::dos::MachineStatus::Ok);
    const platform::dos::Memory& mem = after.machine().memory;
    const platform::dos::FarPtr count = mem.vector(platform::dos::vec::kCaptureCount);
    EXPECT_EQ(mem.readWord(count.segment, count.offset), 0);
}

}  // namespace
