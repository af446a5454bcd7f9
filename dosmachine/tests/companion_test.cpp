// The companion: the layouts it leaves (the fresh machine, resident
// programs, the mark block, the capture program), its commands on the
// machine file, its usage and its listing.
#include <filesystem>

#include <gtest/gtest.h>

#include "dosmachine/companion.h"
#include "dosmachine/report.h"
#include "dosmachine/setup.h"
#include "platform/machine/machine_file.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace platform::dos;
using namespace dosmachine;

TEST(FreshMachine, ChainOfSystemShellAndFreeMemoryFromTheListOfLists) {
    Machine m = freshMachine();
    Services dos(m);
    EXPECT_EQ(dos.firstBlock(), kFirstBlock);
    // Starts as true so that the check below proves chain() really cleared it.
    bool broken = true;
    auto blocks = dos.chain(&broken);
    EXPECT_FALSE(broken);
    ASSERT_EQ(blocks.size(), 4u);
    ControlBlock sys(m.memory, blocks[0]), shell(m.memory, blocks[1]), env(m.memory, blocks[2]),
        rest(m.memory, blocks[3]);
    EXPECT_EQ(sys.owner(), kSystemOwner);
    // A program's block is owned by its own prefix segment, which is also its data segment; the
    // environment's block names that same segment as owner.
    EXPECT_EQ(shell.owner(), shell.dataSegment());
    EXPECT_EQ(shellPsp(m), shell.dataSegment());
    EXPECT_EQ(env.owner(), shellPsp(m));
    EXPECT_EQ(rest.owner(), kFreeOwner);
    EXPECT_EQ(rest.kind(), 'Z');
    // The last block must end exactly at the top of conventional memory, which fails if any size
    // or header was miscounted in the layout.
    EXPECT_EQ(rest.next(), kConventionalTop);
    EXPECT_EQ(m.memory.vector(0x05), kBiosPrintScreen);
    // Shows that the shell's handler replaced the kernel address first given to the whole range
    // 20h to 2Fh.
    EXPECT_EQ(m.memory.vector(0x22).segment, shellPsp(m));
    EXPECT_EQ(dos.openDevice("EMMXXXX0"), 0);
    Machine noEms = freshMachine(false);
    // Without the driver the open fails with 2, the DOS code for a file not found.
    EXPECT_EQ(Services(noEms).openDevice("EMMXXXX0"), 2);
}

// Offsets are written as plain numbers instead of the mark constants, so that a change to those
// constants fails here and does not slip through on both sides.
TEST(MarkBlock, TheLayoutAReleaseReads) {
    Machine m = freshMachine();
    auto h = allocateEms(m, 3);
    ASSERT_TRUE(h);
    // Taken before the mark is set, since the copy inside the mark must show the table as it was
    // then.
    std::string vectors = m.memory.readBytes(0, 0, 0x400);
    auto mk = setMark(m, "Demo");
    ASSERT_TRUE(mk);
    const Memory& mem = m.memory;
    // The length byte 5 counts the space and the four letters of the name, but not the closing
    // carriage return.
    EXPECT_EQ(mem.readBytes(mk.psp, 0x80, 7), std::string("\x05 Demo\r", 7));
    EXPECT_EQ(mem.readBytes(mk.psp, 0x103, 28), "MARK PARAMETER BLOCK FOLLOWS");
    EXPECT_EQ(mem.readBytes(mk.psp, 0x120, 0x400), vectors);
    // One handle is in use, so the count is 1 and the first entry holds its number and its 3
    // pages.
    EXPECT_EQ(mem.readWord(mk.psp, 0x520), 1);
    EXPECT_EQ(mem.readWord(mk.psp, 0x522), h.handle);
    EXPECT_EQ(mem.readWord(mk.psp, 0x524), 3);
    // Environment below, program block above, both the marker's.
    ControlBlock prog(m.memory, static_cast<std::uint16_t>(mk.psp - 1));
    EXPECT_EQ(prog.owner(), mk.psp);
    // The block must have room for 255 entries of 4 bytes although one is used: 0522h + 1020 =
    // 2334 bytes, or 146 paragraphs.
    EXPECT_GE(prog.size() * 16u, 0x522u + 4u * 255u);
    std::uint16_t env = mem.readWord(mk.psp, psp::kEnvironment);
    EXPECT_LT(env, mk.psp);
    EXPECT_EQ(ControlBlock(m.memory, static_cast<std::uint16_t>(env - 1)).owner(), mk.psp);

    auto bare = setMark(m);
    // A mark without a name has an empty command tail, so its length byte is 0.
    EXPECT_EQ(mem.readByte(bare.psp, 0x80), 0);
}

TEST(Resident, ProgramsHookVectorsAndTheCaptureProgramItsThree) {
    Machine m = freshMachine();
    auto t = loadResident(m, "TSR", 1000, {0x08, 0x1C});
    ASSERT_TRUE(t);
    EXPECT_EQ(m.memory.vector(0x08).segment, t.psp);
    EXPECT_EQ(m.memory.vector(0x1C).segment, t.psp);
    // The size shrinks to what was asked for, rounded up: 1271 / 16 gives 79 paragraphs.
    EXPECT_EQ(ControlBlock(m.memory, static_cast<std::uint16_t>(t.psp - 1)).size(), (256 + 1000 + 15) / 16);

    auto c = installCapture(m);
    ASSERT_TRUE(c);
    EXPECT_TRUE(captureInstalled(m));
    // The program loaded above hooked only 08h and 1Ch, so the print-screen vector saved in 38h is
    // still the BIOS one.
    EXPECT_EQ(m.memory.vector(0x38), kBiosPrintScreen);
    FarPtr count = m.memory.vector(0x3A), buffer = m.memory.vector(0x3B);
    EXPECT_EQ(m.memory.readWord(count.segment, count.offset), 0);
    // The buffer for 20 screens lies inside the program's block.
    ControlBlock prog(m.memory, static_cast<std::uint16_t>(c.psp - 1));
    // The prefix segment plus the block's size is the first paragraph behind the block; shifting
    // by 4 turns it into a linear address.
    std::uint32_t end = (static_cast<std::uint32_t>(c.psp) + prog.size()) << 4;
    EXPECT_LE(linear(buffer.segment, buffer.offset) + 20 * 2000, end);
    EXPECT_FALSE(installCapture(m));  // only once

    // Too big for what is free: refused, nothing kept.
    auto huge = loadResident(m, "HUGE", 700000);
    EXPECT_FALSE(huge);
    // 700000 bytes are more than the 655360 below A000h, so no state of the chain could hold them.
    EXPECT_EQ(huge.error, "Not enough free memory.");
}

// Runs commands one after another against the same machine file. Each run has a console of its
// own, so rows holds the output of that run alone.
struct Companion : ::testing::Test {
    testing_support::TempMachine tm;
    int run(std::vector<std::string> args, std::vector<std::string>* rows = nullptr) {
        platform::VirtualConsole con;
        int status = runCompanion(con, args);
        if (rows) *rows = con.rows();
        return status;
    }
};

TEST_F(Companion, BadArgumentsGetTheUsageAndHelpListsEveryCommand) {
    std::vector<std::string> rows;
    EXPECT_EQ(run({"--help"}, &rows), 0);
    EXPECT_EQ(rows[0], "Usage: px-dos COMMAND [ARGUMENTS]");
    std::string all;
    for (const auto& r : rows) all += r + "\n";
    // The line break and two blanks before the name tie it to the start of a row, and the blank
    // after it keeps "ems" from matching "emsfail".
    for (const char* cmd : {"new", "show", "load", "mark", "ems", "batch", "endbatch", "snap", "refuse", "break",
                            "emsfail", "emssave", "where"})
        EXPECT_NE(all.find("\n  " + std::string(cmd) + " "), std::string::npos) << cmd;
    // Among the cases are a missing argument, a vector above FFh, a name of nine characters, a
    // hexadecimal page count and a handle count of 0. Usage errors give status 2, failed
    // operations 1.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"frobnicate"}, {"load", "T"}, {"load", "T", "ten"}, {"load", "T", "100", "1FF"},
        {"load", "NINECHARS", "100"}, {"ems", "0x3"}, {"ems", "1", "0"}, {"mark", "a", "b"},
        {"refuse", "xyz"}, {"emsfail", "maybe"}, {"new", "--bogus"}, {"show", "extra"}};
    for (const auto& args : bad) {
        EXPECT_EQ(run(args, &rows), 2) << testing::PrintToString(args);
        EXPECT_EQ(rows[0], "Usage: px-dos COMMAND [ARGUMENTS]");
    }
    // Neither the help nor a rejected command may leave a machine file behind.
    EXPECT_FALSE(std::filesystem::exists(tm.path()));
}

TEST_F(Companion, OnlyNewCreatesAMachine) {
    std::vector<std::string> rows;
    // Only the first element names its type; the list's element type is deduced from it, and the
    // others convert.
    for (std::vector<std::string> args : {std::vector<std::string>{"show"}, {"mark"}, {"snap"}}) {
        EXPECT_EQ(run(args, &rows), 1);
        EXPECT_EQ(rows[0], "No simulated machine at " + tm.path() + " (px-dos new makes one).");
    }
    EXPECT_FALSE(std::filesystem::exists(tm.path()));
    EXPECT_EQ(run({"new"}, &rows), 0);
    EXPECT_EQ(rows[0], "A fresh machine at " + tm.path() + ".");
    EXPECT_EQ(std::filesystem::file_size(tm.path()), kMachineFileSize);
}

// The steps build on each other through the file, so their order matters: later expectations count
// the handles, blocks and marks left by earlier commands.
TEST_F(Companion, CommandsChangeTheMachineFile) {
    ASSERT_EQ(run({"new", "--ems-pages", "16"}), 0);
    std::vector<std::string> rows;
    EXPECT_EQ(run({"load", "clock", "2000", "08", "1c"}, &rows), 0);
    EXPECT_EQ(rows[0].rfind("Loaded clock at segment ", 0), 0u);
    EXPECT_EQ(rows[1], "");
    // Staying resident puts 22h-24h back, and the user is told so.
    EXPECT_EQ(run({"load", "keeper", "100", "24"}, &rows), 0);
    EXPECT_EQ(rows[1], "Staying resident put vectors 22h to 24h back from its prefix.");
    EXPECT_EQ(tm.load().memory.vector(0x24), freshMachine().memory.vector(0x24));
    EXPECT_EQ(run({"mark", "First"}), 0);
    // Three handles of 4 pages take 12 of the 16, which leaves 4; the request for 5 below must
    // therefore fail.
    EXPECT_EQ(run({"ems", "4", "3"}, &rows), 0);
    EXPECT_EQ(rows[0], "Handles 1 2 3 allocated.");
    EXPECT_EQ(run({"ems", "5"}, &rows), 1);
    EXPECT_EQ(rows[0], "Not enough free expanded memory pages.");
    EXPECT_EQ(run({"batch"}), 0);
    EXPECT_EQ(run({"snap"}), 0);
    EXPECT_EQ(run({"snap"}, &rows), 1);
    EXPECT_EQ(rows[0], "The capture program is already installed.");

    Machine m = tm.load();
    EXPECT_TRUE(captureInstalled(m));
    std::uint16_t count = 0;
    // Read from the reloaded file, so this also shows that the handles were stored.
    Services(m).emsHandleCount(count);
    EXPECT_EQ(count, 3);

    EXPECT_EQ(run({"show"}, &rows), 0);
    EXPECT_EQ(rows[0], "Block  Owner      Bytes  Name      Use");
    std::string all;
    for (const auto& r : rows) all += r + "\n";
    // "KEEPER    program\n" ends right after the use, because its vector 24h was put back. SNAP
    // lists 3A and 3B, which point into its block, but not 38, which holds the BIOS address.
    for (const char* text : {"CLOCK     program, vectors 08 1C", "KEEPER    program\n", "MARK      mark \"First\"", "COMMAND   batch file",
                             "SNAP      program, vectors 05 3A 3B", "Screen capture installed: 0 of 20 screens held.",
                             "Expanded memory: 16 pages of 16 KiB, 4 free.", "handle   1:    4 pages"})
        EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;

    // The first call frees the batch file's block, so the second finds none and reports it.
    EXPECT_EQ(run({"endbatch"}), 0);
    EXPECT_EQ(run({"endbatch"}, &rows), 1);
    EXPECT_EQ(rows[0], "No batch file is running.");
    EXPECT_EQ(run({"emssave", "2"}), 0);
    EXPECT_TRUE(tm.load().ems.savedMap[2]);
    // Only handles 1 to 3 were allocated, so 9 is unknown.
    EXPECT_EQ(run({"emssave", "9"}, &rows), 1);
    EXPECT_EQ(rows[0], "No such expanded memory handle.");
    EXPECT_EQ(run({"emsfail", "on"}), 0);
    EXPECT_TRUE(tm.load().ems.failing);
    EXPECT_EQ(run({"refuse", "0253"}), 0);
    EXPECT_EQ(tm.load().refusedFrees, std::vector<std::uint16_t>{0x0253});
    // Comes last because the chain can't be followed past this block afterwards; show must still
    // run and say where it stopped.
    EXPECT_EQ(run({"break", "0253"}), 0);
    EXPECT_EQ(run({"show"}, &rows), 0);
    all.clear();
    for (const auto& r : rows) all += r + "\n";
    EXPECT_NE(all.find("The chain is broken at 0253: no 'M' or 'Z' there."), std::string::npos) << all;
}

TEST_F(Companion, AFileOfAnotherKindIsNeverUsedNorReplaced) {
    tm.dir().write("machine.img", "my notes");
    std::vector<std::string> rows;
    for (std::vector<std::string> args : {std::vector<std::string>{"mark"}, {"new"}}) {
        // Both a command that would change a machine and the one that would replace it have to
        // refuse, and the bytes must stay as they were.
        EXPECT_EQ(run(args, &rows), 1);
        EXPECT_EQ(rows[0], tm.path() + " is not a simulated machine file.");
    }
    EXPECT_EQ(tm.bytes(), "my notes");
    // A machine is replaced by a fresh one.
    Machine m = freshMachine();
    // The mark adds blocks to the chain, so finding four again at the end proves that the file was
    // replaced.
    setMark(m);
    tm.store(m);
    EXPECT_EQ(run({"new"}), 0);
    Machine fresh = tm.load();
    EXPECT_EQ(Services(fresh).chain().size(), 4u);
}

}  // namespace
