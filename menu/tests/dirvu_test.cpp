// dirvu's listings: sorted by name, with sizes and dates, a page of 23
// lines at a time, through the drive map.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/dirvu.h"
#include "platform/files/dosname.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"
#include "tests/support/testdir.h"

namespace {

using dialogue::lines;
using platform::VirtualConsole;
using testing_support::TempDir;

// 2024-03-05 14:07:00 UTC.
constexpr std::time_t kWhen = 1709647620;
// kWhen in the form itemLine prints, which holds only while the time zone is UTC.
const std::string kWhenShown = "2024-03-05  14:07";

// Each test gets a fresh directory to list, files with a fixed date, and UTC as the zone, because
// itemLine prints local time.
class Dirvu : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied, since the setenv below may invalidate the pointer getenv gave.
        // hadTz_ keeps an unset TZ apart from an empty one, so TearDown can restore either.
        oldTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::filesystem::create_directory(listed_.path() + "/..hidden-not");  // never listed
    }
    void TearDown() override {
        if (hadTz_) ::setenv("TZ", oldTz_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
        // The drive map outlives a test, so it is emptied for the next one.
        platform::setDriveMap("");
    }
    void file(const std::string& name, std::size_t size) {
        const std::string path = listed_.path() + "/" + name;
        listed_.write(name, std::string(size, 'x'));
        // The stamp comes last, as writing the file sets its time to now.
        stamp(path);
    }
    void dir(const std::string& name) {
        const std::string path = listed_.path() + "/" + name;
        std::filesystem::create_directory(path);
        stamp(path);
    }
    static void stamp(const std::string& path) {
        // Access and modification time both get kWhen; the listing shows the second.
        timespec t[2] = {{kWhen, 0}, {kWhen, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), t, 0);
    }
    // dirvu on drive D:, mapped to the listed directory, from elsewhere.
    std::vector<std::string> run(const std::string& keys, int expectStatus = 0, std::vector<std::string> args = {"d:"}) {
        // This replaces the whole map: D: is the only drive mapped during the run.
        platform::setDriveMap("D=" + listed_.path());
        VirtualConsole con(keys);
        EXPECT_EQ(dirvu::runDirvu(con, args), expectStatus);
        // Each key ends one pause, so no key left over means there were as many pauses as keys. A
        // missing key would end the input with an exception instead.
        EXPECT_EQ(con.unreadInput(), 0u);
        EXPECT_TRUE(con.screen().blank());
        return con.pages();
    }
    static std::string line(const std::string& name, const std::string& size) {
        // Builds the expected line without padCut or integer, so that the test doesn't repeat the
        // code it checks. The name may have at most 44 characters and the size 13, or the
        // subtraction wraps round.
        return name + std::string(44 - name.size(), ' ') + std::string(13 - size.size(), ' ') + size + "  " + kWhenShown;
    }

    TempDir listed_;
    std::string oldTz_;
    bool hadTz_ = false;
};

// Names come out in capitals, and the directory is sorted in among the files. The total is 0 + 1 +
// 12 + 123456 = 123469 bytes: neither .profile with its 5 bytes nor the hidden directory made in
// SetUp is listed or counted.
TEST_F(Dirvu, SortedByNameWithSizesAndDates) {
    file("b.txt", 12);
    file("A.TXT", 0);
    file("census 2021.dat", 123456);
    file(".profile", 5);
    dir("Sub");
    file("aa", 1);
    auto pages = run("k");
    ASSERT_EQ(pages.size(), 1u);
    auto rows = lines(pages[0]);
    const std::vector<std::string> expected = {
        " Directory of D:\\   " + listed_.path(),
        line("A.TXT", "0"),
        line("AA", "1"),
        line("B.TXT", "12"),
        line("CENSUS 2021.DAT", "123456"),
        line("SUB", "<DIR>"),
        "        4 file(s)         123469 bytes        1 dir(s)",
    };
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 7), expected);
    EXPECT_EQ(rows[24], "Press any key to continue . . .");
}

// Thirty files and the totals line make 31 lines: 23 on the first page and 8 on the second, whose
// last line is row 9. Both pages repeat the heading, and two keys are needed.
TEST_F(Dirvu, PagedTwentyThreeLinesAtATime) {
    for (int i = 1; i <= 30; ++i) file("F" + std::string(i < 10 ? "0" : "") + std::to_string(i), 10);
    auto pages = run("  ");
    ASSERT_EQ(pages.size(), 2u);
    auto first = lines(pages[0]), second = lines(pages[1]);
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first[1], line("F01", "10"));
    EXPECT_EQ(first[23], line("F23", "10"));
    EXPECT_EQ(first[24], "Press any key to continue . . .");
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], line("F24", "10"));
    EXPECT_EQ(second[7], line("F30", "10"));
    EXPECT_EQ(second[8], "       30 file(s)            300 bytes        0 dir(s)");
    EXPECT_EQ(second[24], "Press any key to continue . . .");
}

// The totals line alone still makes a page, so one key is needed here too.
TEST_F(Dirvu, EmptyDirectory) {
    auto rows = lines(run("\n")[0]);
    EXPECT_EQ(rows[1], "        0 file(s)              0 bytes        0 dir(s)");
    EXPECT_EQ(rows[2], "");
}

TEST_F(Dirvu, DriveThatDoesNotExist) {
    auto rows = lines(run("\n", 1, {"z:"})[0]);
    EXPECT_EQ(rows[0], "Invalid drive");
    EXPECT_EQ(rows[24], "Press any key to continue . . .");

    // This drive is mapped, but its directory doesn't exist, so the drive is found and the search
    // fails. run() would put its own map in place of this one, hence the separate console.
    platform::setDriveMap("E=" + listed_.path() + "/gone");
    VirtualConsole con("\n");
    EXPECT_EQ(dirvu::runDirvu(con, {"e:"}), 1);
    EXPECT_EQ(lines(con.pages()[0])[0], "Drive E: cannot be read (" + listed_.path() + "/gone)");
}

// Without arguments the logged drive is taken, here C:, although run() has mapped D: to the same
// directory.
TEST_F(Dirvu, WithoutAnArgumentTheLoggedDrive) {
    file("HERE.TXT", 3);
    // The test directory is the current one, which unmapped C: stands for.
    auto rows = lines(run("\n", 0, {})[0]);
    EXPECT_EQ(rows[0], " Directory of C:\\   " + listed_.path());
    EXPECT_EQ(rows[1], line("HERE.TXT", "3"));
}

TEST_F(Dirvu, LongNamesAreCutWithAMark) {
    // Fifty characters are cut to 43 and the mark, which fills the 44 columns. The size follows in
    // 13, twelve blanks and the 7.
    dirvu::Item item{std::string(50, 'N'), false, 7, kWhen};
    EXPECT_EQ(dirvu::itemLine(item), std::string(43, 'N') + "\xAF" + "            7  " + kWhenShown);
}

}  // namespace
