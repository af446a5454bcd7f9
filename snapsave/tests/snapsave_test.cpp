// SNAPSAVE: its arguments, the base name, the screen files and whole runs on
// machines with and without the capture program.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "dosmachine/setup.h"
#include "platform/files/dosname.h"
#include "platform/machine/machine_file.h"
#include "platform/terminal/virtual_console.h"
#include "snapsave/snapsave.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace platform::dos;

TEST(SnapsaveArguments, TheTableOfArguments) {
    struct Case {
        std::vector<std::string> args;
        bool tune;
        std::string prefix;
    };
    // "off" and "OFF" silence the tune, but the mixed "Off" is taken as a prefix. With two
    // arguments whose first is not a silencing one, both are dropped as a prefix.
    const Case cases[] = {
        {{}, true, ""},
        {{"off"}, false, ""},
        {{"OFF"}, false, ""},
        {{"Off"}, true, "Off"},
        {{"a"}, true, "a"},
        {{"off", "b"}, false, "b"},
        {{"x", "b"}, true, ""},
        {{"off", "b", "c"}, false, ""},
        {{"x", "b", "c"}, true, ""},
    };
    for (const Case& c : cases) {
        auto a = snapsave::parseArguments(c.args);
        EXPECT_EQ(a.tune, c.tune) << testing::PrintToString(c.args);
        EXPECT_EQ(a.prefix, c.prefix) << testing::PrintToString(c.args);
    }
}

TEST(SnapsaveBaseName, PrefixUpperCasedALoneLetterADriveCutTo20) {
    struct Case {
        std::string prefix, base;
    };
    // The 30 letters show both cuts: 26 remain, "SNAPSHOT." makes 35, and the final cut to 20
    // leaves nothing of the name.
    const Case cases[] = {
        {"", "SNAPSHOT."},
        {"a", "A:SNAPSHOT."},
        {"b:", "B:SNAPSHOT."},
        {"c:\\scr\\", "C:\\SCR\\SNAPSHOT."},
        {"c:\\screens\\abc\\", "C:\\SCREENS\\ABC\\SNAPS"},  // 15 characters
        {"\x84x", "\x84XSNAPSHOT."},                     // only a-z change
        {std::string(30, 'q'), std::string(20, 'Q')},
    };
    for (const Case& c : cases) EXPECT_EQ(snapsave::baseName(c.prefix), c.base) << c.prefix;
    EXPECT_EQ(snapsave::numberText(1), "01");
    EXPECT_EQ(snapsave::numberText(20), "20");
}

// A screen of 25 rows of 80 characters from the given row texts.
std::string screen(std::initializer_list<std::pair<int, std::string>> rows) {
    std::string s(2000, ' ');
    // Each text replaces as many blanks as it has characters, starting at column 0, so the size
    // stays 2000. A text over 80 characters would run into the next row.
    for (const auto& [r, text] : rows) s.replace(static_cast<std::size_t>(r) * 80, text.size(), text);
    return s;
}

std::string emptyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\r\n";
    return out;
}

TEST(SnapsaveScreenFile, RowsBlankRowsAndTheBottomTwo) {
    // Blank bottom rows: 23 lines, trailing blanks cut.
    std::string blankBottom = screen({{0, "Title  "}, {22, "last"}});
    // Rows 0 to 22 give a line each even when blank; the blank rows 23 and 24 give none.
    std::vector<std::string> lines(23, "");
    lines[0] = "Title";
    lines[22] = "last";
    std::string expected;
    for (const auto& l : lines) expected += l + "\r\n";
    EXPECT_EQ(snapsave::screenFile(blankBottom), expected);

    // Only row 24 holds text: 25 lines, line 24 empty.
    EXPECT_EQ(snapsave::screenFile(screen({{24, "status"}})), emptyLines(24) + "status\r\n");

    // Only row 23: 24 lines.
    EXPECT_EQ(snapsave::screenFile(screen({{23, "row 23"}})), emptyLines(23) + "row 23\r\n");

    // A row ending in CR LF is written as it is, with no line end added.
    std::string own = screen({{0, std::string("own\r\n")}, {1, "next"}});
    std::string f = snapsave::screenFile(own);
    EXPECT_EQ(f.substr(0, 11), "own\r\nnext\r\n");
    // "own" and "next" with their line ends take 5 + 6 = 11 bytes; rows 2 to 22 add 21 empty lines
    // of two bytes, 53 in all.
    EXPECT_EQ(f.size(), 11 + 21 * 2u);

    // Only blanks (code 32) are cut: other characters stay.
    EXPECT_EQ(snapsave::screenFile(screen({{0, std::string("a\0", 2)}})).substr(0, 4), std::string("a\0\r\n", 4));
    // A blank screen: 23 empty lines.
    EXPECT_EQ(snapsave::screenFile(std::string(2000, ' ')), emptyLines(23));
}

// A machine with the capture program holding the given screens.
Machine captured(const std::vector<std::string>& screens) {
    // Installs the capture program first, then feeds it the screens in order, so the count in its
    // memory equals the number of screens. An empty list gives an installed program with count 0.
    Machine m = dosmachine::freshMachine();
    EXPECT_TRUE(dosmachine::installCapture(m));
    for (const auto& s : screens) EXPECT_EQ(printScreen(m, s), PrintScreenResult::Captured);
    return m;
}

// Does the whole run in its constructor, on the caller's machine, which is changed in place. Tests
// can then look at the console, the status and the change flag as well as the machine itself.
struct SnapRun {
    platform::VirtualConsole con;
    int status = -1;
    bool changed = false;
    SnapRun(const std::vector<std::string>& args, Machine& m) {
        status = snapsave::snapsaveOn(con, snapsave::parseArguments(args), m, changed);
    }
    // Counts the sounding tones only; those of 0 Hz are left out. Both tunes together give 20, and
    // a silenced run gives 0.
    int notes() {
        int n = 0;
        for (const auto& t : con.log().tones)
            if (t.hz != 0) ++n;
        return n;
    }
};

const std::string kProgress = std::string(" now written ") + std::string(26, '\b');

TEST(Snapsave, ThreeScreensWithoutArgumentsGoToTheCurrentDirectory) {
    testing_support::TempDir dir;
    Machine m = captured({screen({{0, "one"}}), screen({{0, "two"}}), screen({{0, "three"}, {24, "bottom"}})});
    // The handler that must be back in vector 05h once the run is over.
    const FarPtr oldPrintScreen = m.memory.vector(0x38);
    SnapRun r({}, m);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.con.row(1), "Now writing Screen Files");
    EXPECT_EQ(r.con.row(2), "~~~~~~~~~~~~~~~~~~~~~~~~");
    EXPECT_EQ(r.con.row(3), "");
    // Each report overwrites the one before: the last is left.
    EXPECT_EQ(r.con.row(4), "SNAPSHOT.03 now written");
    EXPECT_EQ(r.notes(), 20);  // the tune before and after
    for (std::string name : {"SNAPSHOT.01", "SNAPSHOT.02", "SNAPSHOT.03"}) EXPECT_TRUE(dir.exists(name)) << name;
    EXPECT_FALSE(dir.exists("SNAPSHOT.04"));
    EXPECT_EQ(dir.read("SNAPSHOT.02").substr(0, 5), "two\r\n");
    // "three" with its line end is 7 bytes, rows 1 to 23 are 23 empty lines of 2, and "bottom"
    // with its line end is 8: 61 in all. Row 23 is there only because row 24 holds text.
    EXPECT_EQ(dir.read("SNAPSHOT.03").size(), 7 + 23 * 2 + 8u);
    EXPECT_EQ(m.memory.vector(0x05), oldPrintScreen);
    EXPECT_EQ(oldPrintScreen, dosmachine::kBiosPrintScreen);
    // The count stays: a second run writes the same files again.
    EXPECT_EQ(m.memory.readWord(m.memory.vector(0x3A).segment, m.memory.vector(0x3A).offset), 3);
}

TEST(Snapsave, ThePrefixGoesThroughTheDrives) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/floppy/Shots");
    std::filesystem::create_directories(dir.path() + "/b");
    // Gives the drive letters A and B directories of their own, so a prefix with a drive lands
    // there and not in the current directory.
    platform::setDriveMap("A=" + dir.path() + "/floppy;B=" + dir.path() + "/b");
    {
        Machine m = captured({screen({{0, "x"}})});
        SnapRun r({"a"}, m);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.con.row(4), "A:SNAPSHOT.01 now written");
        EXPECT_TRUE(dir.exists("floppy/SNAPSHOT.01"));
        EXPECT_EQ(r.notes(), 20);
    }
    {
        Machine m = captured({screen({{0, "x"}}), screen({{0, "y"}})});
        // Here the second argument is the prefix: "b" becomes "B:SNAPSHOT." and no tune is played.
        SnapRun r({"off", "b"}, m);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(dir.exists("b/SNAPSHOT.01"));
        EXPECT_TRUE(dir.exists("b/SNAPSHOT.02"));
        EXPECT_EQ(r.notes(), 0);
    }
    {
        // Directories are matched whatever their case; the name as formed.
        Machine m = captured({screen({{0, "x"}})});
        // The prefix becomes "A:\SHOTS\", which must still find the folder "Shots". Its 9
        // characters and the 9 of "SNAPSHOT." stay under 20, so the name is whole.
        SnapRun r({"a:\\shots\\"}, m);
        EXPECT_TRUE(dir.exists("floppy/Shots/SNAPSHOT.01"));
    }
    // The drive map is not tied to this test's objects, so it is emptied here to keep it from
    // reaching later tests.
    platform::setDriveMap("");
}

TEST(Snapsave, ALongPrefixKeepsFiveLettersOfTheName) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/screens/abc");
    Machine m = captured({screen({{0, "x"}})});
    SnapRun r({"c:\\screens\\abc\\"}, m);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("screens/abc/SNAPS01"));
}

TEST(Snapsave, CountZeroWritesNothingAndLeavesThePrintScreenKey) {
    testing_support::TempDir dir;
    Machine m = captured({});
    const FarPtr handler = m.memory.vector(0x05);
    SnapRun r({"off"}, m);
    EXPECT_EQ(r.status, 0);
    // With a count of 0 the run returns before its second use of the machine, so vector 05h is
    // never touched.
    EXPECT_FALSE(r.changed);
    // rows() counts from 0 while row() counts from 1: this is the line other tests call row(4).
    EXPECT_EQ(r.con.rows()[3], "No screens were found");
    EXPECT_EQ(r.con.rows()[4], "");
    EXPECT_EQ(m.memory.vector(0x05), handler);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Snapsave, WithoutTheCaptureProgramNothingIsWrittenThroughTheVector) {
    testing_support::TempDir dir;
    Machine m = dosmachine::freshMachine();
    // The whole memory is compared, so a stray write anywhere would show, not just one at the
    // count.
    const std::vector<std::uint8_t> before = m.memory.bytes();
    SnapRun r({}, m);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.con.row(4), " The SNAP program hasn't been installed.");
    EXPECT_EQ(m.memory.bytes(), before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Snapsave, ACorruptCountOfTheCaptureProgramIsSetAfresh) {
    testing_support::TempDir dir;
    Machine m = captured({});
    FarPtr count = m.memory.vector(0x3A);
    // 21 is the first value above kMaxScreens; 0xFFFF is read as -1 and falls below the range.
    for (std::uint16_t bad : {std::uint16_t{21}, std::uint16_t{0xFFFF}}) {
        // Written again on each pass, because the run before has set the count to 0.
        m.memory.writeWord(count.segment, count.offset, bad);
        SnapRun r({"off"}, m);
        EXPECT_EQ(r.con.row(4), " The SNAP program hasn't been installed.");
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(m.memory.readWord(count.segment, count.offset), 0);
    }
}

TEST(Snapsave, AFileThatCannotBeWrittenStopsTheRunKeepingWhatWasWritten) {
    testing_support::TempDir dir;
    // SNAPSHOT.02 cannot be replaced: it is a directory.
    std::filesystem::create_directory(dir.path() + "/SNAPSHOT.02");
    Machine m = captured({screen({{0, "a"}}), screen({{0, "b"}}), screen({{0, "c"}})});
    const FarPtr handler = m.memory.vector(0x05);
    SnapRun r({"off"}, m);
    EXPECT_NE(r.status, 0);
    // The run ends at the failed file, before the use that would restore the vector.
    EXPECT_FALSE(r.changed);
    // The progress report of the first file is on row 4; the empty writeLine ends that row, so the
    // message comes on row 5.
    EXPECT_EQ(r.con.row(5), "I/O error 5: SNAPSHOT.02 could not be written.");
    EXPECT_EQ(dir.read("SNAPSHOT.01").substr(0, 3), "a\r\n");
    EXPECT_FALSE(dir.exists("SNAPSHOT.03"));
    EXPECT_EQ(m.memory.vector(0x05), handler);

    // A drive the system does not have, a folder that is not there.
    const struct {
        const char* target;
        const char* message;
    } failures[] = {
        {"q:", "I/O error 15: Q:SNAPSHOT.01 could not be written."},
        {"x\\y\\", "I/O error 3: X\\Y\\SNAPSHOT.01 could not be written."},
    };
    // Each failure gets a machine and console of its own. Error 15 is the starting value, kept
    // when no path can be formed; error 3 comes from the file, since a path was formed but its
    // folder is missing.
    for (const auto& f : failures) {
        Machine n = captured({screen({{0, "a"}})});
        SnapRun bad({"off", f.target}, n);
        EXPECT_NE(bad.status, 0) << f.target;
        EXPECT_EQ(bad.con.row(5), f.message);
    }
}

// Plays like any console, and at each delay of the tunes looks whether
// another program could take the machine at once.
class LockProbe : public platform::RecordingDisplay {
public:
    void delay(int ms) override {
        RecordingDisplay::delay(ms);
        // Opened without waiting, since waiting for a lock held by this same run would never end.
        // As a local it lets go of the machine when delay returns, so the program can take it
        // again.
        MachineFile other;
        ++probes;
        if (other.open(MachineFile::Wait::No) == MachineStatus::Busy) ++busy;
    }
    // probes shows that the check ran at all; without it, a busy count of 0 would prove nothing.
    int probes = 0, busy = 0;
};

TEST(SnapsaveProgram, TheMachineIsNotLockedDuringTheTunes) {
    testing_support::TempMachine tm;
    tm.store(captured({screen({{0, "one"}}), screen({{0, "two"}})}));
    auto display = std::make_unique<LockProbe>();
    // Taken before the display is moved into the console, which then owns it; the reference is
    // good as long as con lives.
    LockProbe& probe = *display;
    platform::Console con(std::make_unique<platform::StringKeys>(""), std::move(display));
    EXPECT_EQ(snapsave::runSnapsave(con, {}), 0);
    EXPECT_EQ(tm.dir().read("SNAPSHOT.02").substr(0, 5), "two\r\n");
    EXPECT_GE(probe.probes, 20);  // both tunes were played
    EXPECT_EQ(probe.busy, 0);
    // Shows that the second use reached the file: the restored vector was saved, not just set in
    // memory.
    EXPECT_FALSE(dosmachine::captureInstalled(tm.load()));
}

TEST(SnapsaveProgram, OnTheMachineFile) {
    testing_support::TempMachine tm;
    platform::VirtualConsole missing;
    EXPECT_EQ(snapsave::runSnapsave(missing, {"off"}), 1);
    EXPECT_EQ(missing.row(1), "No simulated machine at " + tm.path() + " (px-dos new makes one).");
    // A run that finds no machine must not create the file.
    EXPECT_FALSE(std::filesystem::exists(tm.path()));

    tm.store(captured({screen({{0, "saved"}})}));
    platform::VirtualConsole con;
    EXPECT_EQ(snapsave::runSnapsave(con, {"off"}), 0);
    EXPECT_EQ(tm.dir().read("SNAPSHOT.01").substr(0, 7), "saved\r\n");
    Machine after = tm.load();
    // Read back from the file, so this checks the save as well as the change. It is the
    // counterpart of the snapsaveOn tests, which look at the machine in memory.
    EXPECT_EQ(after.memory.vector(0x05), dosmachine::kBiosPrintScreen);
    EXPECT_FALSE(dosmachine::captureInstalled(after));
}

}  // namespace
