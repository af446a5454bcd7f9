// DOS-style names: drives, the logged drive, case-insensitive lookup, the
// old wildcard search and erasing; and the errno mapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dosname.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// What reading the DOS name gives: the file's bytes, or nullopt when the
// name maps to no path or to no file.
std::optional<std::string> readDos(std::string_view dosName) {
    auto p = platform::pathForReading(dosName);
    if (!p || !fs::is_regular_file(*p)) return std::nullopt;
    return slurp(*p);
}

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

TEST(DosNames, ReadingMatchesEveryPartWithoutRegardToCase) {
    TempDir dir;
    dir.write("DATA.TXT", "upper");
    fs::create_directories(dir.path() + "/Sub/Deep");
    dir.write("Sub/File.txt", "sub");
    dir.write("Sub/Deep/x.dat", "deep");
    struct Case {
        const char* name;
        std::optional<std::string> contents;
    };
    const std::vector<Case> cases = {
        {"a:data.txt", "upper"},
        {"A:DATA.TXT", "upper"},
        {"DATA.TXT", "upper"},
        {"Data.Txt", "upper"},
        {"b:data.txt", "upper"},
        {"E:DATA.TXT", "upper"},
        {"A:SUB\\FILE.TXT", "sub"},
        {"sub\\file.txt", "sub"},
        {"SUB/FILE.TXT", "sub"},
        {"c:sub\\deep\\X.DAT", "deep"},
        {"A:NOPE.TXT", std::nullopt},
        {"NOSUB\\DATA.TXT", std::nullopt},
        {"F:DATA.TXT", std::nullopt},
        {"Z:DATA.TXT", std::nullopt},
        {"A:", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readDos(c.name), c.contents) << '"' << c.name << '"';
    EXPECT_EQ(platform::pathForReading("F:DATA.TXT"), std::nullopt);
    EXPECT_EQ(platform::pathForReading("A:"), std::nullopt);
    EXPECT_EQ(platform::pathForReading(""), std::nullopt);
}

TEST(DosNames, AnExactMatchWinsOverOneInAnotherCase) {
    TempDir dir;
    dir.write("case.txt", "lower");
    dir.write("CASE.TXT", "upper");
    EXPECT_EQ(readDos("case.txt"), "lower");
    EXPECT_EQ(readDos("A:CASE.TXT"), "upper");
}

TEST(DosNames, TheRootOfAnUnmappedDriveIsTheCurrentDirectory) {
    // A: stands for the current directory, so A:\NAME is a file in it, not
    // a file at the root of the Linux file system.
    TempDir dir;
    dir.write("PXROOTPROBE.TXT", "here");
    fs::create_directories(dir.path() + "/sub");
    dir.write("sub/in.txt", "in");
    EXPECT_EQ(readDos("A:\\PXROOTPROBE.TXT"), "here");
    EXPECT_EQ(readDos("C:\\SUB\\IN.TXT"), "in");
    auto created = platform::pathForCreating("A:\\NEW.TXT");
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::absolute(*created).parent_path(), fs::path(dir.path()));
}

TEST(DosNames, DriveMapSendsLettersToDirectories) {
    TempDir dir;
    fs::create_directories(dir.path() + "/floppy/Surveys");
    fs::create_directories(dir.path() + "/other/");
    dir.write("floppy/Surveys/S1.TXT", "mapped");
    dir.write("other/o.txt", "other");
    dir.write("LOCAL.TXT", "local");
    platform::setDriveMap("A=" + dir.path() + "/floppy;c=" + dir.path() + "/other/");
    EXPECT_EQ(readDos("A:SURVEYS\\s1.txt"), "mapped");
    EXPECT_EQ(readDos("a:\\surveys\\S1.TXT"), "mapped");
    EXPECT_EQ(readDos("C:O.TXT"), "other");
    EXPECT_EQ(readDos("A:LOCAL.TXT"), std::nullopt);
    EXPECT_EQ(readDos("B:LOCAL.TXT"), "local");  // unmapped: current directory
    EXPECT_EQ(readDos("LOCAL.TXT"), "local");

    auto created = platform::pathForCreating("A:SURVEYS\\New.Txt");
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::path(*created), fs::path(dir.path() + "/floppy/Surveys/New.Txt"));
    platform::setDriveMap("");
    EXPECT_EQ(readDos("A:LOCAL.TXT"), "local");
}

TEST(DosNames, CreatingKeepsTheLastPartAsGiven) {
    TempDir dir;
    dir.write("DATA.TXT", "old");
    fs::create_directories(dir.path() + "/Sub");
    struct Case {
        const char* dosName;
        const char* lands;  // where the file appears, relative to the directory
    };
    const std::vector<Case> cases = {
        {"a:data.txt", "data.txt"},
        {"New.Txt", "New.Txt"},
        {"A:SUB\\out.txt", "Sub/out.txt"},
        {"sub/Out2.TXT", "Sub/Out2.TXT"},
    };
    for (const Case& c : cases) {
        auto p = platform::pathForCreating(c.dosName);
        ASSERT_TRUE(p) << c.dosName;
        std::ofstream(*p) << "x";
        EXPECT_TRUE(dir.exists(c.lands)) << c.dosName << " -> " << *p;
    }
    EXPECT_EQ(dir.read("DATA.TXT"), "old");
    for (const char* bad : {"", "A:", "F:X.TXT", "sub\\"}) EXPECT_EQ(platform::pathForCreating(bad), std::nullopt) << bad;
}

TEST(DosNames, SameFile) {
    TempDir dir;
    dir.write("a.txt", "1");
    dir.write("b.txt", "1");
    fs::create_hard_link(dir.path() + "/a.txt", dir.path() + "/link.txt");
    EXPECT_TRUE(platform::sameFile("a.txt", "a.txt"));
    EXPECT_TRUE(platform::sameFile("a.txt", dir.path() + "/a.txt"));
    EXPECT_TRUE(platform::sameFile("./a.txt", "link.txt"));
    EXPECT_TRUE(platform::sameFile(*platform::pathForReading("A:A.TXT"), "a.txt"));
    EXPECT_FALSE(platform::sameFile("a.txt", "b.txt"));
    EXPECT_FALSE(platform::sameFile("a.txt", "missing.txt"));
    EXPECT_FALSE(platform::sameFile("missing.txt", "missing.txt"));
}

}  // namespace

#include "platform/doserror.h"

namespace {

TEST(DosError, MapsErrnoToTheOldCodes) {
    struct Case {
        int err;
        bool writing;
        int code;
    };
    const Case cases[] = {
        {0, false, 0},        {ENOENT, false, 2},  {ENOTDIR, false, 3}, {ENAMETOOLONG, false, 3},
        {EMFILE, false, 4},   {EACCES, false, 5},  {EPERM, true, 5},    {EROFS, true, 5},
        {EISDIR, false, 5},   {EBADF, false, 6},   {ENOMEM, false, 8},  {ENOEXEC, false, 11},
        {EIO, true, 29},      {EIO, false, 30},    {ENOSPC, true, 39},  {EFBIG, true, 39},
        {EEXIST, true, 80},   {EINVAL, false, 87}, {EXDEV, false, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::dosErrorFromErrno(c.err, c.writing), c.code) << "errno " << c.err;
}

}  // namespace
