// DOS-style names: drives, the logged drive, case-insensitive lookup, the
// old wildcard search and erasing; and the errno mapping.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/terminal/console.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A file that cannot be opened gives an empty string, the same as an empty file, so readDos checks
// that the file is there before it calls this. Binary mode keeps the bytes as they are on disk.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// What reading the DOS name gives: the file's bytes, or nullopt when the
// name maps to no path or to no file.
std::optional<std::string> readDos(std::string_view dosName) {
    auto p = platform::pathForReading(dosName);
    // A directory counts as no file here. Since a name without a path and a path without a file
    // both end as nullopt, tests that must tell them apart call pathForReading themselves.
    if (!p || !fs::is_regular_file(*p)) return std::nullopt;
    return slurp(*p);
}

using testing_support::entries;

TEST(DosNames, UpperCaseOfAToZOnly) {
    EXPECT_EQ(platform::upperAscii("age_1"), "AGE_1");
    EXPECT_EQ(platform::upperAscii("a:Data.txt"), "A:DATA.TXT");
    // The x is a letter of its own: it is no hex digit, so the escape \x84 ends before it. Only
    // that x changes; the bytes above 127 on both sides must come back untouched.
    EXPECT_EQ(platform::upperAscii("\x84x\x81"), "\x84X\x81");  // code page 437 letters stay
    EXPECT_EQ(platform::lowerAscii("A:Data.TXT\x8e"), "a:data.txt\x8e");
    EXPECT_EQ(platform::upperKey('y'), 'Y');
    EXPECT_EQ(platform::upperKey('1'), '1');
    // A key with the extended flag carries a scan code and not a character, so upperKey has to
    // hand it back unchanged even if its low bits look like a letter.
    constexpr int kF1 = platform::kExtendedKey | platform::scan::F1;
    EXPECT_EQ(platform::upperKey(kF1), kF1);
}

TEST(DosNames, ReadingMatchesEveryPartWithoutRegardToCase) {
    // The drives are left unmapped here, so they stand for the current directory. The test
    // therefore relies on TempDir making its own directory the current one while it lives.
    TempDir dir;
    dir.write("DATA.TXT", "upper");
    fs::create_directories(dir.path() + "/Sub/Deep");
    dir.write("Sub/File.txt", "sub");
    dir.write("Sub/Deep/x.dat", "deep");
    struct Case {
        const char* name;
        std::optional<std::string> contents;
    };
    // Letters A to E are accepted and F and Z are not. Both slashes separate parts, and each part
    // is matched on its own: "c:sub\deep\X.DAT" has to find Sub, then Deep inside it, then x.dat.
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
    // readDos would also give nullopt if these names led to a directory or a missing file. Asking
    // pathForReading directly shows that a bad drive, a bare drive and an empty name give no path
    // at all.
    EXPECT_EQ(platform::pathForReading("F:DATA.TXT"), std::nullopt);
    EXPECT_EQ(platform::pathForReading("A:"), std::nullopt);
    EXPECT_EQ(platform::pathForReading(""), std::nullopt);
}

TEST(DosNames, AnExactMatchWinsOverOneInAnotherCase) {
    TempDir dir;
    // The two names differ in case alone, so this test needs a file system that keeps them as two
    // files. With a single file both reads would give "upper", the text written last.
    dir.write("case.txt", "lower");
    dir.write("CASE.TXT", "upper");
    EXPECT_EQ(readDos("case.txt"), "lower");
    EXPECT_EQ(readDos("A:CASE.TXT"), "upper");
}

TEST(DosNames, TheRootOfAnUnmappedDriveIsTheCurrentDirectory) {
    // A: stands for the current directory, so A:\NAME is a file in it, not
    // a file at the root of the Linux file system.
    TempDir dir;
    // The file is written in the current directory only. If the leading backslash led to the real
    // root, the read below would find nothing.
    dir.write("PXROOTPROBE.TXT", "here");
    fs::create_directories(dir.path() + "/sub");
    dir.write("sub/in.txt", "in");
    EXPECT_EQ(readDos("A:\\PXROOTPROBE.TXT"), "here");
    EXPECT_EQ(readDos("C:\\SUB\\IN.TXT"), "in");
    auto created = platform::pathForCreating("A:\\NEW.TXT");
    ASSERT_TRUE(created);
    // The path for an unmapped drive may be relative, so it is made absolute before its directory
    // is compared.
    EXPECT_EQ(fs::absolute(*created).parent_path(), fs::path(dir.path()));
}

TEST(DosNames, DriveMapSendsLettersToDirectories) {
    TempDir dir;
    fs::create_directories(dir.path() + "/floppy/Surveys");
    fs::create_directories(dir.path() + "/other/");
    dir.write("floppy/Surveys/S1.TXT", "mapped");
    dir.write("other/o.txt", "other");
    dir.write("LOCAL.TXT", "local");
    // Entries are LETTER=directory, separated by semicolons. The letter may be in lower case and
    // the directory may end in a slash, as the entry for C shows. The map is state of the whole
    // process, not of this test's objects, so it applies to each lookup that follows.
    platform::setDriveMap("A=" + dir.path() + "/floppy;c=" + dir.path() + "/other/");
    EXPECT_EQ(readDos("A:SURVEYS\\s1.txt"), "mapped");
    EXPECT_EQ(readDos("a:\\surveys\\S1.TXT"), "mapped");
    EXPECT_EQ(readDos("C:O.TXT"), "other");
    // A mapped drive is searched in its own directory alone. LOCAL.TXT lies in the current
    // directory, and there is no falling back to it.
    EXPECT_EQ(readDos("A:LOCAL.TXT"), std::nullopt);
    EXPECT_EQ(readDos("B:LOCAL.TXT"), "local");  // unmapped: current directory
    EXPECT_EQ(readDos("LOCAL.TXT"), "local");

    // The directory part is matched to what exists, so SURVEYS becomes Surveys, while the new
    // file's name keeps the case it was typed in.
    auto created = platform::pathForCreating("A:SURVEYS\\New.Txt");
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::path(*created), fs::path(dir.path() + "/floppy/Surveys/New.Txt"));
    // An empty map takes away the earlier entries, so A: means the current directory again and
    // LOCAL.TXT is found through it.
    platform::setDriveMap("");
    EXPECT_EQ(readDos("A:LOCAL.TXT"), "local");
}

TEST(DosNames, ANameTypedInAnotherCaseNoLongerMakesASecondFile) {
    // An existing file, whatever the case it is typed in, is the one
    // written; only a name that matches nothing is created as given.
    TempDir dir;
    dir.write("DATA.TXT", "old");
    fs::create_directories(dir.path() + "/Sub");
    dir.write("Sub/Keep.Txt", "old");
    struct Case {
        const char* dosName;
        const char* lands;  // where the file is, relative to the directory
    };
    // Parts that exist take their spelling from the disk and the rest keeps the typed one.
    // "A:SUB\out.txt" gives Sub/out.txt: Sub is there, out.txt is not. "SUB\KEEP.TXT" gives
    // Sub/Keep.Txt because both are there.
    const std::vector<Case> cases = {
        {"a:data.txt", "DATA.TXT"},
        {"New.Txt", "New.Txt"},
        {"A:SUB\\out.txt", "Sub/out.txt"},
        {"sub/Out2.TXT", "Sub/Out2.TXT"},
        {"SUB\\KEEP.TXT", "Sub/Keep.Txt"},
    };
    for (const Case& c : cases) {
        auto p = platform::pathForCreating(c.dosName);
        ASSERT_TRUE(p) << c.dosName;
        // The paths are compared as text, part by part, so this also fixes that an unmapped drive
        // gives a path relative to the current directory, with no "./" in front.
        EXPECT_EQ(fs::path(*p), fs::path(c.lands)) << c.dosName;
    }
    // None of these names a file that could be made: nothing at all, a drive alone, a drive letter
    // out of range, and a name that ends at a directory.
    for (const char* bad : {"", "A:", "F:X.TXT", "sub\\"}) EXPECT_EQ(platform::pathForCreating(bad), std::nullopt) << bad;
}

TEST(DosNames, SameFile) {
    TempDir dir;
    dir.write("a.txt", "1");
    // Both files hold the same byte, so a comparison by contents would take them for one file. The
    // hard link made next is the opposite case: another name for the very same file.
    dir.write("b.txt", "1");
    fs::create_hard_link(dir.path() + "/a.txt", dir.path() + "/link.txt");
    EXPECT_TRUE(platform::sameFile("a.txt", "a.txt"));
    EXPECT_TRUE(platform::sameFile("a.txt", dir.path() + "/a.txt"));
    EXPECT_TRUE(platform::sameFile("./a.txt", "link.txt"));
    // The optional is dereferenced without a check, which holds because A.TXT matches the a.txt
    // written above.
    EXPECT_TRUE(platform::sameFile(*platform::pathForReading("A:A.TXT"), "a.txt"));
    EXPECT_FALSE(platform::sameFile("a.txt", "b.txt"));
    EXPECT_FALSE(platform::sameFile("a.txt", "missing.txt"));
    // Even two equal names are not the same file when nothing exists under them, so a caller
    // cannot read false as "different names".
    EXPECT_FALSE(platform::sameFile("missing.txt", "missing.txt"));
}

// ---- the logged drive ----

TEST(LoggedDrive, StartsOnTheFirstUnmappedDriveAndServesNamesWithoutALetter) {
    TempDir dir;
    fs::create_directories(dir.path() + "/c");
    fs::create_directories(dir.path() + "/a");
    dir.write("HERE.TXT", "here");
    dir.write("c/HERE.TXT", "on c");
    dir.write("a/HERE.TXT", "on a");
    // These are map entries ready to be joined with semicolons. Each of the two directories and
    // the current one has its own HERE.TXT, so the text read tells which directory served the
    // name.
    const std::string c = "C=" + dir.path() + "/c", a = "A=" + dir.path() + "/a";
    struct Case {
        std::string map;
        char starts;
    };
    // The start is C when it is free, D when C is mapped, and A when C, D and E are all taken.
    // With all five mapped it is C again. A letter counts as mapped even with a made-up directory
    // such as /x.
    const std::vector<Case> cases = {
        {"", 'C'},
        {c, 'D'},
        {c + ";D=/x;E=/y", 'A'},
        {c + ";D=/x;E=/y;" + a + ";B=/z", 'C'},  // all mapped: C, and its directory
    };
    for (const Case& k : cases) {
        // Each new map gives a new starting drive. No setLoggedDrive call comes before this loop,
        // so the letter checked next follows from the map alone.
        platform::setDriveMap(k.map);
        EXPECT_EQ(platform::loggedDrive(), k.starts) << k.map;
        // Starting on C with a map that is not empty happens in the last case only, where C has
        // its own directory and the file says "on c". In the other cases the starting drive is
        // unmapped, so the current directory's file is read.
        EXPECT_EQ(readDos("here.txt"), k.starts == 'C' && !k.map.empty() ? "on c" : "here") << k.map;
    }

    platform::setDriveMap(c + ";" + a);
    EXPECT_TRUE(platform::setLoggedDrive('a'));
    EXPECT_EQ(platform::loggedDrive(), 'A');
    EXPECT_EQ(readDos("HERE.TXT"), "on a");
    // A leading backslash without a letter means the root of the logged drive, which for the
    // mapped A is the directory /a and not the current directory.
    EXPECT_EQ(readDos("\\HERE.TXT"), "on a");
    EXPECT_EQ(readDos("C:HERE.TXT"), "on c");  // a letter still names its drive
    EXPECT_EQ(readDos("B:HERE.TXT"), "here");
    // Creating follows the logged drive just as reading does: a name without a letter lands in A's
    // directory.
    auto created = platform::pathForCreating("NEW.GLR");
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::path(*created), fs::path(dir.path() + "/a/NEW.GLR"));
    // F and z lie beyond E, and the other two are no letters. A refused call must leave the drive
    // as it was, which the check after the loop confirms with 'A'.
    for (char bad : {'F', 'z', '1', ':'}) EXPECT_FALSE(platform::setLoggedDrive(bad)) << bad;
    EXPECT_EQ(platform::loggedDrive(), 'A');
    EXPECT_TRUE(platform::setLoggedDrive('B'));
    EXPECT_EQ(readDos("HERE.TXT"), "here");

    EXPECT_EQ(platform::driveDirectory('c'), dir.path() + "/c");
    // An unmapped drive reports the current directory as an absolute path, while a letter out of
    // range reports nothing.
    EXPECT_EQ(platform::driveDirectory('D'), fs::current_path().string());
    EXPECT_EQ(platform::driveDirectory('F'), std::nullopt);
}

// ---- erasing ----

TEST(EraseFile, ErasesByDosNameWithTheOldCodes) {
    // The cases below share this one directory and run in order, so what an earlier case erases is
    // gone for the later ones.
    TempDir dir;
    dir.write("data.txt", "d");
    // Its write permission is taken away next. Linux lets a file be unlinked by the rights on its
    // directory, not by the file's own mode, so the refusal expected for RO.TXT cannot come from
    // unlink alone.
    dir.write("RO.TXT", "r");
    ::chmod("RO.TXT", 0444);
    dir.write("target.txt", "t");
    // The link's target is relative, so it is looked up beside the link. The case "link.txt" has
    // to match LINK.TXT and then remove the link itself.
    fs::create_symlink("target.txt", dir.path() + "/LINK.TXT");
    fs::create_directories(dir.path() + "/SUB");
    dir.write("SUB/w.glr", "w");
    struct Case {
        const char* name;
        int code;
    };
    // The code tells how far the name got: MISSING.NAM fails at its last part and is file not
    // found, NODIR\W.GLR fails at a directory and is path not found. A directory given as the file
    // is access denied.
    const std::vector<Case> cases = {
        {"A:DATA.TXT", 0},
        {"DATA.TXT", platform::doserr::kFileNotFound},  // gone now
        {"sub\\W.GLR", 0},
        {"MISSING.NAM", platform::doserr::kFileNotFound},
        {"NODIR\\W.GLR", platform::doserr::kPathNotFound},
        {"F:DATA.TXT", platform::doserr::kInvalidDrive},
        {"SUB", platform::doserr::kAccessDenied},
        {"RO.TXT", platform::doserr::kAccessDenied},  // read-only, even for root
        {"link.txt", 0},
        {"", platform::doserr::kFileNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::eraseFile(c.name), c.code) << '"' << c.name << '"';
    // The link went, not the file it pointed to.
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"RO.TXT", "target.txt", "SUB"}));
    EXPECT_TRUE(fs::is_empty(dir.path() + "/SUB"));
}

// ---- wildcards and the directory search ----

TEST(Wildcards, TheOldRulesForNameAndExtension) {
    // Name and extension are matched separately, divided at the last point: "*.TXT" takes
    // ARCHIVE.TAR.TXT with "*" covering ARCHIVE.TAR. A pattern without a point asks for a name
    // without an extension, so "DA*" takes DATA but not DATA.TXT.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "DATA.TXT", true},
        {"*.*", "README", true},
        {"*.*", "A.B.C", true},
        {"????????.???", "DATA.TXT", true},
        {"????????.???", "README", true},
        {"????????.???", "LONGWORKSHEET.GLRX", true},  // the whole old part, and the rest
        {"*.GLR", "TEST.GLR", true},
        {"*.GLR", "test.glr", true},
        {"*.glr", "TEST.GLR", true},
        {"*.GLR", "TEST.NAM", false},
        {"*.GLR", "TEST.GLRX", false},
        {"*.GLR", "GLR", false},
        {"*.GL?", "TEST.GL", true},  // "?" matches nothing at the end
        {"*.G?R", "TEST.GR", false},
        {"DATA.TXT", "DATA.TXT", true},
        {"DATA.TXT", "data.txt", true},
        {"DATA.TXT", "DATA1.TXT", false},
        {"DATA.TXT", "DAT.TXT", false},
        {"LONGWORKSHEET.GLR", "longworksheet.glr", true},
        {"LONGWORK.GLR", "LONGWORKSHEET.GLR", false},
        {"D?TA.*", "DATA.TXT", true},
        {"D?TA.*", "DTA.TXT", false},
        {"DATA?.TXT", "DATA.TXT", true},
        {"DATA?.TXT", "DATA1.TXT", true},
        {"DATA?.TXT", "DATA12.TXT", false},
        {"DA*", "DATA", true},
        {"DA*", "DATA.TXT", false},  // no point: no extension
        {"DA*X.TXT", "DAY.TXT", true},  // what follows "*" in a part is ignored
        {"*", "README", true},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"???", "ABC", true},
        {"???", "ABCD", false},
        {"ABC?????", "ABCDEFGHIJ", true},  // reaches the 8th position
        {"ABC????", "ABCDEFGHIJ", false},
        {"*.T?", "X.TXT", false},
        {"*.T??", "X.TXTS", true},  // reaches the 3rd position
        {"A.B.*", "A.B.C", true},
        {"*.TXT", "ARCHIVE.TAR.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(FindFiles, ListsMatchingEntriesAsTheOldListingShowedThem) {
    TempDir dir;
    // The name with the two bytes C3 A4 is UTF-8 on disk and must be listed with the single code
    // page 437 byte 84. The one that starts with a point is expected in no listing, though its
    // ending fits *.GLR.
    for (const char* name : {"TEST.GLR", "TEST.NAM", "other.glr", "LongWorksheet.glr", "README", "notes.txt",
                             ".hidden.glr", "M\xC3\xA4nnlich.txt"})
        dir.write(name, "x");
    fs::create_directories(dir.path() + "/Sub");
    dir.write("Sub/INNER.GLR", "x");
    fs::create_directories(dir.path() + "/floppy");
    dir.write("floppy/DISK.GLR", "x");
    // The same directory is now seen in two ways: as the root of B:, and as the entry FLOPPY in a
    // listing of the current directory.
    platform::setDriveMap("B=" + dir.path() + "/floppy");
    using E = platform::DirEntry;
    // Turns pairs of name and directory flag into the entries a listing should give. The names are
    // written in upper case, since that is how they are shown.
    auto dirs = [](std::initializer_list<std::pair<const char*, bool>> l) {
        std::vector<E> v;
        for (auto [n, d] : l) v.push_back({n, d});
        return v;
    };
    struct Case {
        const char* pattern;
        int code;
        std::vector<E> found;
    };
    // The lists are in the order of the shown names, with directories sorted in among the files. A
    // pattern that is only a directory or a drive lists all it holds. Finding nothing is no error:
    // "*.XYZ" gives code 0 and an empty list, while a missing directory or a bad drive has a code
    // of its own.
    const std::vector<Case> cases = {
        {"*.GLR", 0, dirs({{"LONGWORKSHEET.GLR", false}, {"OTHER.GLR", false}, {"TEST.GLR", false}})},
        {"A:*.GLR", 0, dirs({{"LONGWORKSHEET.GLR", false}, {"OTHER.GLR", false}, {"TEST.GLR", false}})},
        {"TEST.*", 0, dirs({{"TEST.GLR", false}, {"TEST.NAM", false}})},
        {"????????.???", 0,
         dirs({{"FLOPPY", true}, {"LONGWORKSHEET.GLR", false}, {"M\x84NNLICH.TXT", false}, {"NOTES.TXT", false},
               {"OTHER.GLR", false}, {"README", false}, {"SUB", true}, {"TEST.GLR", false}, {"TEST.NAM", false}})},
        {"*", 0, dirs({{"FLOPPY", true}, {"README", false}, {"SUB", true}})},
        {"C:\\SUB\\*.*", 0, dirs({{"INNER.GLR", false}})},
        {"sub\\", 0, dirs({{"INNER.GLR", false}})},
        {"B:", 0, dirs({{"DISK.GLR", false}})},
        {"b:\\*.glr", 0, dirs({{"DISK.GLR", false}})},
        {"*.XYZ", 0, {}},
        {"NODIR\\*.*", platform::doserr::kPathNotFound, {}},
        {"F:*.*", platform::doserr::kInvalidDrive, {}},
    };
    for (const Case& c : cases) {
        std::vector<E> got;
        EXPECT_EQ(platform::findFiles(c.pattern, got), c.code) << c.pattern;
        // This one must stop the test on a mismatch, because the loop below indexes both lists by
        // the same number.
        ASSERT_EQ(got.size(), c.found.size()) << c.pattern;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.found[i].name) << c.pattern;
            EXPECT_EQ(got[i].isDirectory, c.found[i].isDirectory) << c.pattern << " " << got[i].name;
        }
    }
    // Every name listed opens the file again, whatever its case or length.
    std::vector<E> all;
    ASSERT_EQ(platform::findFiles("*.*", all), 0);
    for (const E& e : all) {
        // For the name with an umlaut the lookup has to go back from the listed code page 437 byte
        // to the UTF-8 name on disk, besides ignoring case.
        auto p = platform::pathForReading(e.name);
        ASSERT_TRUE(p) << e.name;
        // The list includes directories, so the check is that something exists there, not that it
        // is a regular file.
        EXPECT_TRUE(fs::exists(*p)) << e.name << " -> " << *p;
    }
}

}  // namespace

#include "platform/files/doserror.h"

namespace {

TEST(DosError, MapsErrnoToTheOldCodes) {
    struct Case {
        int err;
        bool writing;
        int code;
    };
    // EIO is the one error listed both ways: 29 when writing and 30 when reading. No error, errno
    // 0, has to stay 0.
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

TEST(DosError, AMissingDirectoryOnTheWayIsPathNotFound) {
    TempDir dir;
    // A file that exists is needed for the case where a path goes on through it as if it were a
    // directory.
    dir.write("there.txt", "x");
    struct Case {
        std::string path;
        int err;
        int code;
    };
    // ENOENT alone does not say which part is missing, so the path's directory decides: it exists
    // for missing.txt, giving file not found, and not for nodir/missing.txt, giving path not
    // found. A bare name counts as lying in an existing directory. EACCES stays access denied even
    // though nodir is missing.
    const Case cases[] = {
        {dir.path() + "/missing.txt", ENOENT, platform::doserr::kFileNotFound},
        {"missing.txt", ENOENT, platform::doserr::kFileNotFound},
        {dir.path() + "/nodir/missing.txt", ENOENT, platform::doserr::kPathNotFound},
        {dir.path() + "/nodir/deeper/x", ENOENT, platform::doserr::kPathNotFound},
        // A file where a directory should be.
        {dir.path() + "/there.txt/x", ENOENT, platform::doserr::kPathNotFound},
        {dir.path() + "/nodir/x", EACCES, platform::doserr::kAccessDenied},
    };
    // Nothing is opened here. The errno is handed in with the path, so each pair can be tried
    // without making the system produce it.
    for (const Case& c : cases) EXPECT_EQ(platform::dosErrorForPath(c.err, c.path), c.code) << c.path;
}

}  // namespace
