// RELEASE on machines built as the companion builds them: which blocks are
// freed for which mark, the vectors put back, the batch-file case, the
// expanded memory cases and every refusal that must leave the machine alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dosmachine/setup.h"
#include "platform/machine/machine_file.h"
#include "platform/terminal/virtual_console.h"
#include "release/release.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace platform::dos;
using namespace dosmachine;

const std::string kReport = "RELEASE 1.9 - Memory released above last MARK ";
const std::string kNoMark = "No matching marker found, or protected marker encountered.";

// Runs RELEASE as a program of the machine: loaded, run, ended; as the
// program does, a run that changed nothing leaves the machine as it was.
release::Outcome run(Machine& m, std::string_view name = {}) {
    const Machine before = m;
    Services dos(m);
    int err = 0;
    auto self = dos.exec("RELEASE", name, err);
    EXPECT_TRUE(self) << err;
    release::Outcome out = release::releaseMark(m, *self, name);
    if (out.changed) dos.terminate(*self);
    else m = before;
    return out;
}

bool owned(Machine& m, std::uint16_t owner) {
    Services dos(m);
    for (std::uint16_t seg : dos.chain())
        if (ControlBlock(m.memory, seg).owner() == owner) return true;
    return false;
}

using Lines = std::vector<std::string>;

struct TwoMarks : ::testing::Test {
    Machine m = freshMachine();
    std::uint16_t t0, a, t1, b, t2;
    std::string vectorsAtA, vectorsAtB;
    void SetUp() override {
        t0 = loadResident(m, "T0", 1000, {0x08}).psp;
        vectorsAtA = m.memory.readBytes(0, 0, 512);
        a = setMark(m, "A").psp;
        t1 = loadResident(m, "T1", 2000, {0x09, 0x16}).psp;
        vectorsAtB = m.memory.readBytes(0, 0, 512);
        b = setMark(m, "B").psp;
        t2 = loadResident(m, "T2", 3000, {0x10, 0x1C}).psp;
        ASSERT_TRUE(t0 && a && t1 && b && t2);
    }
};

TEST_F(TwoMarks, WithoutANameTheLastMarkAndWhatFollowsItGo) {
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(owned(m, b));
    EXPECT_FALSE(owned(m, t2));
    EXPECT_TRUE(owned(m, a));
    EXPECT_TRUE(owned(m, t1));
    EXPECT_EQ(m.memory.readBytes(0, 0, 512), vectorsAtB);
    // The next run without a name takes the mark below.
    out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    EXPECT_FALSE(owned(m, a));
    EXPECT_FALSE(owned(m, t1));
    EXPECT_TRUE(owned(m, t0));
    EXPECT_EQ(m.memory.readBytes(0, 0, 512), vectorsAtA);
}

TEST_F(TwoMarks, WithTheNameOfTheLowerMarkBothMarksAndAllAboveGo) {
    auto out = run(m, "a");
    EXPECT_EQ(out.lines, (Lines{"", kReport + "(A)"}));
    EXPECT_EQ(out.exitCode, 0);
    for (std::uint16_t p : {a, t1, b, t2}) EXPECT_FALSE(owned(m, p)) << hex4(p);
    EXPECT_TRUE(owned(m, t0));
    EXPECT_TRUE(owned(m, shellPsp(m)));
    EXPECT_EQ(m.memory.readBytes(0, 0, 512), vectorsAtA);
    // Only vectors 00h-7Fh come back: the rest stay as they were.
    EXPECT_EQ(m.memory.vector(0x80), freshMachine().memory.vector(0x80));
}

TEST_F(TwoMarks, ANameNoMarkHasChangesNothing) {
    auto out = run(m, "C");
    EXPECT_EQ(out.lines, (Lines{"", kNoMark}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(out.changed);
}

TEST(Release, AMarkWithoutANameIsReleasedWithoutOne) {
    Machine m = freshMachine();
    auto mk = setMark(m);
    auto t = loadResident(m, "T", 500);
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    EXPECT_FALSE(owned(m, mk.psp));
    EXPECT_FALSE(owned(m, t.psp));
}

TEST(Release, AProtectedMarkStopsTheSearchUnlessNamed) {
    Machine m = freshMachine();
    auto a = setMark(m, "A");
    auto keep = setMark(m, "!KEEP");
    auto t = loadResident(m, "T", 500);
    for (std::string_view name : {std::string_view(), std::string_view("a")}) {
        auto out = run(m, name);
        EXPECT_EQ(out.lines, (Lines{"", kNoMark})) << name;
        EXPECT_EQ(out.exitCode, 1);
        EXPECT_FALSE(out.changed);
    }
    auto out = run(m, "!keep");
    EXPECT_EQ(out.lines, (Lines{"", kReport + "(!KEEP)"}));
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(owned(m, keep.psp));
    EXPECT_FALSE(owned(m, t.psp));
    EXPECT_TRUE(owned(m, a.psp));
}

TEST(Release, FromABatchFileStartedAfterTheMarkTheShellsBlockStays) {
    Machine m = freshMachine();
    auto mk = setMark(m, "A");
    auto t = loadResident(m, "T", 4000);
    auto batch = startBatch(m);
    ASSERT_TRUE(batch);
    auto out = run(m);
    // Held back: the mark's environment (256) and program (0x92 paragraphs,
    // 2336), the program's environment (256) and program (4256 with its prefix).
    EXPECT_EQ(out.lines, (Lines{"", "Memory space for TSRs installed prior to batch file",
                                "will not be released until batch file completes.", "", kReport,
                                "7104 bytes temporarily trapped until batch file completes"}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(owned(m, mk.psp));
    EXPECT_FALSE(owned(m, t.psp));
    EXPECT_EQ(ControlBlock(m.memory, static_cast<std::uint16_t>(batch.psp - 1)).owner(), shellPsp(m));
}

TEST(Release, WithoutAnExpandedMemoryManagerStepSevenIsSilent) {
    Machine m = freshMachine(false);
    setMark(m);
    loadResident(m, "T", 100);
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    EXPECT_EQ(out.exitCode, 0);
}

TEST(Release, HandlesAllocatedAfterTheMarkAreFreedTheOthersKept) {
    Machine m = freshMachine();
    auto before = allocateEms(m, 2);
    setMark(m);
    auto after1 = allocateEms(m, 3);
    auto after2 = allocateEms(m, 1);
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    EXPECT_TRUE(m.ems.handles[before.handle]);
    EXPECT_FALSE(m.ems.handles[after1.handle]);
    EXPECT_FALSE(m.ems.handles[after2.handle]);

    // A mark taken with no handles in use: every handle goes.
    Machine n = freshMachine();
    setMark(n);
    allocateEms(n, 1);
    allocateEms(n, 1);
    run(n);
    std::uint16_t count = 9;
    Services(n).emsHandleCount(count);
    EXPECT_EQ(count, 0);
}

TEST(Release, MoreThan32HandlesFreeNoneButConventionalMemoryStillGoes) {
    Machine m = freshMachine();
    auto mk = setMark(m);
    for (int i = 0; i < 33; ++i) ASSERT_TRUE(allocateEms(m, 1));
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", "EMS process count exceeds capacity of RELEASE", kReport}));
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(owned(m, mk.psp));
    std::uint16_t count = 0;
    Services(m).emsHandleCount(count);
    EXPECT_EQ(count, 33);
}

TEST(Release, ExpandedMemoryErrors) {
    // A manager that answers nothing: the count counts as 0.
    Machine m = freshMachine();
    setMark(m);
    allocateEms(m, 1);
    m.ems.failing = true;
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", "EMS device not responding", kReport}));
    EXPECT_EQ(out.exitCode, 0);
}

TEST(Release, AHandleTheManagerWillNotFreeEndsTheRun) {
    Machine m = freshMachine();
    auto mk = setMark(m);
    auto h = allocateEms(m, 1);
    ASSERT_EQ(Services(m).emsSavePageMap(h.handle), 0);
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", "Program error or EMS device not responding",
                                "EMS memory is now a mess... Please reboot"}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(owned(m, mk.psp));  // conventional memory went first
    EXPECT_TRUE(m.ems.handles[h.handle]);
}

TEST(Release, ABrokenChainLeavesTheMachineAsItWas) {
    Machine m = freshMachine();
    setMark(m);
    auto t = loadResident(m, "T", 500);
    Services dos(m);
    int err = 0;
    auto self = dos.exec("RELEASE", "", err);
    ASSERT_TRUE(self);
    // The program's control block no longer says 'M' or 'Z'.
    ControlBlock(m.memory, static_cast<std::uint16_t>(t.psp - 1)).setKind('X');
    std::vector<std::uint8_t> before = m.memory.bytes();
    auto out = release::releaseMark(m, *self, "");
    EXPECT_EQ(out.lines, (Lines{"", "Corrupted allocation chain or program error...."}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(m.memory.bytes(), before);
}

TEST(Release, ABlockTheSystemRefusesStopsTheRunAfterTheVectorsAreBack) {
    Machine m = freshMachine();
    std::string vectors = m.memory.readBytes(0, 0, 512);
    auto mk = setMark(m);
    auto t = loadResident(m, "T", 500, {0x08});
    // The program's environment: the block after the mark's two, at 02F7h
    // (the mark at 0253h and 0264h, 0x92 paragraphs).
    ASSERT_EQ(m.memory.readWord(t.psp, psp::kEnvironment), 0x02F8);
    m.refusedFrees.push_back(0x02F7);
    auto out = run(m);
    EXPECT_EQ(out.lines,
              (Lines{"", "Could not release block at segment 02F8", "Memory is now a mess... Please reboot"}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(m.memory.readBytes(0, 0, 512), vectors);
    EXPECT_FALSE(owned(m, mk.psp));  // freed before the refusal
    EXPECT_TRUE(owned(m, t.psp));
}

TEST(Release, AChainOf128BlocksIsReleasedALongerOneRefusedWhole) {
    // The fresh machine's three used blocks, the mark's two, n programs of
    // two, one block more, and RELEASE's own two (its program the last).
    auto build = [](int programs, bool extra) {
        Machine m = freshMachine();
        setMark(m);
        std::uint16_t last = 0;
        for (int i = 0; i < programs; ++i) last = loadResident(m, "T" + std::to_string(i), 16).psp;
        int err = 0;
        if (extra) {
            EXPECT_TRUE(Services(m).allocate(1, last, err));
        }
        return m;
    };
    Machine fits = build(60, true);  // 3 + 2 + 120 + 1 + 2 = 128
    auto out = run(fits);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));

    Machine over = build(61, false);  // 3 + 2 + 122 + 2 = 129
    out = run(over);
    EXPECT_EQ(out.lines,
              (Lines{"", "More than 128 memory blocks: too many for RELEASE, nothing was released."}));
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(out.changed);
}

// The program on the machine file.
TEST(ReleaseProgram, WritesTheMachineBackWholeAndFreesItsOwnBlocks) {
    testing_support::TempMachine tm;
    Machine m = freshMachine();
    auto mk = setMark(m, "X");
    auto t = loadResident(m, "T", 500, {0x08});
    tm.store(m);
    platform::VirtualConsole con;
    EXPECT_EQ(release::runRelease(con, {"x"}), 0);
    EXPECT_EQ(con.row(2), kReport + "(X)");
    Machine after = tm.load();
    EXPECT_FALSE(owned(after, mk.psp));
    EXPECT_FALSE(owned(after, t.psp));
    // Nothing of RELEASE itself stays behind: all the memory above the
    // shell is free again, in one piece once joined.
    Services dos(after);
    int err = 0;
    EXPECT_TRUE(dos.allocate(freshMachine().memory.readWord(0x0253, 3), 0x1234, err)) << err;
    EXPECT_EQ(after.memory.vector(0x08), freshMachine().memory.vector(0x08));
}

TEST(ReleaseProgram, AMachineThatCannotBeWrittenIsReportedAndNoReleaseClaimed) {
    testing_support::TempMachine tm;
    Machine m = freshMachine();
    setMark(m, "X");
    loadResident(m, "T", 500, {0x08});
    tm.store(m);
    ASSERT_EQ(::chmod(tm.path().c_str(), 0444), 0);
    const std::string before = tm.bytes();
    platform::VirtualConsole con;
    EXPECT_EQ(release::runRelease(con, {"x"}), 1);
    EXPECT_EQ(con.rows()[0], "");
    EXPECT_EQ(con.rows()[1], "The simulated machine at " + tm.path() + " could not be written.");
    EXPECT_EQ(con.transcript().find("RELEASE 1.9"), std::string::npos) << con.transcript();
    EXPECT_EQ(tm.bytes(), before);
}

// A program loaded after the mark that hooked 24h: staying resident put the
// vector back, so the release leaves it leading to the shell, never into
// the memory it freed.
TEST(ReleaseProgram, VectorsOfTheExitGroupNeverLeadIntoFreedMemory) {
    Machine m = freshMachine();
    const Machine fresh = freshMachine();
    setMark(m);
    auto t = loadResident(m, "T", 100, {0x24, 0x22, 0x08});
    ASSERT_TRUE(t);
    EXPECT_EQ(m.memory.vector(0x24), fresh.memory.vector(0x24));
    EXPECT_EQ(m.memory.vector(0x22), fresh.memory.vector(0x22));
    EXPECT_EQ(m.memory.vector(0x08).segment, t.psp);  // the others are hooked
    auto out = run(m);
    EXPECT_EQ(out.lines, (Lines{"", kReport}));
    for (int v : {0x08, 0x22, 0x23, 0x24}) EXPECT_EQ(m.memory.vector(v), fresh.memory.vector(v)) << v;
}

TEST(ReleaseProgram, RefusalsAndAMissingOrForeignMachineLeaveTheFileAlone) {
    testing_support::TempMachine tm;
    platform::VirtualConsole missing;
    EXPECT_EQ(release::runRelease(missing, {}), 1);
    EXPECT_EQ(missing.row(1), "No simulated machine at " + tm.path() + " (px-dos new makes one).");
    EXPECT_FALSE(std::filesystem::exists(tm.path()));

    tm.dir().write("machine.img", "not a machine");
    platform::VirtualConsole foreign;
    EXPECT_EQ(release::runRelease(foreign, {}), 1);
    EXPECT_EQ(foreign.row(1), tm.path() + " is not a simulated machine file.");
    EXPECT_EQ(tm.bytes(), "not a machine");

    Machine m = freshMachine();
    loadResident(m, "T", 500);
    tm.store(m);
    std::string before = tm.bytes();
    platform::VirtualConsole nomark;
    EXPECT_EQ(release::runRelease(nomark, {}), 1);
    EXPECT_EQ(nomark.row(2), kNoMark);
    EXPECT_EQ(tm.bytes(), before);

    // No room left to load RELEASE itself.
    Machine full = freshMachine();
    setMark(full);
    int err = 0;
    ASSERT_TRUE(Services(full).allocate(Services(full).largestFree(), 0x1234, err));
    tm.store(full);
    before = tm.bytes();
    platform::VirtualConsole tooBig;
    EXPECT_EQ(release::runRelease(tooBig, {}), 1);
    EXPECT_EQ(tooBig.row(2), "Program too big to fit in memory");
    EXPECT_EQ(tm.bytes(), before);

    // Broken so that RELEASE cannot even be loaded: the same message.
    Machine broken = freshMachine();
    ControlBlock(broken.memory, 0x0253).setKind('X');
    tm.store(broken);
    before = tm.bytes();
    platform::VirtualConsole corrupt;
    EXPECT_EQ(release::runRelease(corrupt, {}), 1);
    EXPECT_EQ(corrupt.row(2), "Corrupted allocation chain or program error....");
    EXPECT_EQ(tm.bytes(), before);
}

}  // namespace
