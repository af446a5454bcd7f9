// DOS-style names, text lines with CR LF or LF and Ctrl-Z, and files
// replaced only when written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Bytes come back untouched, CR LF included, so line ends can be compared exactly. A file that
// can't be opened reads as an empty string, the same as an empty file; callers that must tell them
// apart check first, as readDos does.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// What reading the DOS name gives: the file's bytes, or nullopt when the
// name maps to no path or to no file.
std::optional<std::string> readDos(std::string_view dosName) {
    auto p = platform::pathForReading(dosName);
    // The regular-file check comes before slurp because a name can map to a path where no file is,
    // or to a directory, and slurp would turn a missing file into "" instead of nullopt.
    if (!p || !fs::is_regular_file(*p)) return std::nullopt;
    return slurp(*p);
}

// Names only, without going into subdirectories. Dot files are included, so a temporary left
// behind by ReplacingFile shows up as an extra member when a test compares the whole set.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// With no drive map, A: to E: and names without a letter all lead to the current directory, while
// F: and Z: lead nowhere. Each part is matched on its own: "c:sub\deep\X.DAT" has to find Sub,
// then Deep, then x.dat. Both kinds of slash separate parts.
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
    // readDos gives nullopt both for a name with no path and for a path with no file. These three
    // must fail already at the mapping, so pathForReading is asked directly.
    EXPECT_EQ(platform::pathForReading("F:DATA.TXT"), std::nullopt);
    EXPECT_EQ(platform::pathForReading("A:"), std::nullopt);
    EXPECT_EQ(platform::pathForReading(""), std::nullopt);
}

// Both spellings exist side by side here, which a case-sensitive file system allows. A lookup that
// took the first match without regard to case could return either file, depending on directory
// order; the exact spelling has to be tried first.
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
    // The file has not been created, only its path worked out. fs::absolute needs no existing
    // file, so the parent can be compared with the directory all the same.
    EXPECT_EQ(fs::absolute(*created).parent_path(), fs::path(dir.path()));
}

TEST(DosNames, DriveMapSendsLettersToDirectories) {
    TempDir dir;
    fs::create_directories(dir.path() + "/floppy/Surveys");
    fs::create_directories(dir.path() + "/other/");
    dir.write("floppy/Surveys/S1.TXT", "mapped");
    dir.write("other/o.txt", "other");
    dir.write("LOCAL.TXT", "local");
    // Entries are LETTER=directory, parted by semicolons. The lower-case c and the slash at the
    // end of the second directory are there on purpose: neither may change the result.
    platform::setDriveMap("A=" + dir.path() + "/floppy;c=" + dir.path() + "/other/");
    EXPECT_EQ(readDos("A:SURVEYS\\s1.txt"), "mapped");
    EXPECT_EQ(readDos("a:\\surveys\\S1.TXT"), "mapped");
    EXPECT_EQ(readDos("C:O.TXT"), "other");
    // A mapped drive does not fall back to the current directory: LOCAL.TXT exists there but not
    // in floppy, so A: must not find it.
    EXPECT_EQ(readDos("A:LOCAL.TXT"), std::nullopt);
    EXPECT_EQ(readDos("B:LOCAL.TXT"), "local");  // unmapped: current directory
    EXPECT_EQ(readDos("LOCAL.TXT"), "local");

    auto created = platform::pathForCreating("A:SURVEYS\\New.Txt");
    ASSERT_TRUE(created);
    // SURVEYS takes the case of the existing directory Surveys, while New.Txt matches nothing and
    // stays as typed. Comparing as fs::path rather than as strings lets a doubled slash pass.
    EXPECT_EQ(fs::path(*created), fs::path(dir.path() + "/floppy/Surveys/New.Txt"));
    // The map is kept outside any object and outlives the calls that use it. An empty map takes
    // the letters back, so A: is the current directory again and finds LOCAL.TXT.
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
    // Names that cannot be created: no last part in "", "A:" and "sub\", and no such drive in
    // "F:X.TXT". The answer is nullopt, not a path that would fail later when opened.
    for (const char* bad : {"", "A:", "F:X.TXT", "sub\\"}) EXPECT_EQ(platform::pathForCreating(bad), std::nullopt) << bad;
}

// Identity is what counts, not contents or spelling. a.txt and b.txt hold the same byte yet
// differ; link.txt is a hard link, so it is a.txt under a second name. A missing file is not the
// same as anything, not even itself.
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

// ---- reading lines ----

std::vector<std::string> readLines(const std::string& path, std::size_t bufferSize = 1 << 20) {
    platform::LineReader r(bufferSize);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // a vector cannot do.
    EXPECT_TRUE(r.open(path));
    std::vector<std::string> out;
    std::string_view line;
    while (r.next(line)) out.emplace_back(line);
    // next() returns false both at the end and on a read error, so failed() is needed to know that
    // the lines are complete.
    EXPECT_FALSE(r.failed());
    EXPECT_FALSE(r.next(line));  // stays at the end
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineReader, LineEndsAndCtrlZ) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // A line end closes a line and does not open another, so an empty file gives no lines and
    // "\r\n\n\r\n" gives three empty ones. CR is dropped only before LF, at the end of the file or
    // before Ctrl-Z; in "a\rb\r\n" the first one stays. Some literals are split after \x1A because
    // a following hex digit, such as the c in "c\r\nd", would be read as part of the escape.
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"LF", "a\nbc\n", {"a", "bc"}},
        {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"last line without a line end", "a\r\nlast", {"a", "last"}},
        {"last line ending in CR alone", "a\nb\r", {"a", "b"}},
        {"empty file", "", {}},
        {"empty lines", "\r\n\n\r\n", {"", "", ""}},
        {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"Ctrl-Z ends the file", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        {"Ctrl-Z after a line end", "a\r\n\x1A\r\nb\r\n", {"a"}},
        {"Ctrl-Z first", "\x1A" "a\r\n", {}},
        {"Ctrl-Z after a CR", "a\r\x1A", {"a"}},
        {"other control bytes kept", "a\tb\x01\r\n", {"a\tb\x01"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("f.txt", c.bytes);
        EXPECT_EQ(readLines("f.txt"), c.lines) << c.name;
        // All these files are shorter than 512 bytes, so no line may be cut at this size and the
        // result has to equal that of the large buffer.
        EXPECT_EQ(readLines("f.txt", 512), c.lines) << c.name << " (small buffer)";
    }
}

TEST(LineReader, ALineLongerThanTheBufferIsCutAndTheRestSkipped) {
    const std::string x512(512, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // With a 512-byte buffer, 1000 x's give the first 512, and the other 488 are skipped up to the
    // LF. At exactly 512 characters the line end lies outside the buffer and must not come back as
    // an empty line. 2000 characters take more than three buffers, so the skipping has to go on
    // over several fills. In the last case Ctrl-Z stands at offset 700, in the skipped part, and
    // must still end the file.
    const std::vector<Case> cases = {
        {"much longer", std::string(1000, 'x') + "\r\nnext\r\n", {x512, "next"}},
        {"exactly the buffer, LF", x512 + "\nn", {x512, "n"}},
        {"exactly the buffer, CR LF", x512 + "\r\nn", {x512, "n"}},
        {"one more than the buffer", x512 + "y\r\nn", {x512, "n"}},
        {"several buffers long", std::string(2000, 'x') + "\nn\n", {x512, "n"}},
        {"long last line", std::string(2000, 'x'), {x512}},
        {"two long lines", std::string(600, 'x') + "\n" + std::string(600, 'y') + "\nz", {x512, std::string(512, 'y'), "z"}},
        {"long line then Ctrl-Z", std::string(700, 'x') + "\x1A" "after\n", {x512}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("f.txt", c.bytes);
        EXPECT_EQ(readLines("f.txt", 512), c.lines) << c.name;
    }
}

TEST(LineReader, ALineThatFitsTheBufferComesBackWithoutItsCr) {
    // 511 characters and CR fill a 512-byte buffer; the line is not longer
    // than the buffer, so it must come back whole and without the CR.
    TempDir dir;
    const std::string x511(511, 'x');
    dir.write("f.txt", x511 + "\r\nn\r\n");
    EXPECT_EQ(readLines("f.txt", 512), (Lines{x511, "n"}));
}

TEST(LineReader, ManyLinesAcrossBufferBoundaries) {
    TempDir dir;
    Lines expected;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 299 before the number is added, so the longest line with its CR LF
        // is at most 305 bytes and fits in 512. The uneven lengths make lines and line ends fall
        // across the buffer's edge at many offsets; the number tells which line went wrong.
        std::string line(static_cast<std::size_t>((i * 37) % 300), static_cast<char>('a' + i % 26));
        line += std::to_string(i);
        expected.push_back(line);
        bytes += line + (i % 3 == 0 ? "\n" : "\r\n");
    }
    dir.write("f.txt", bytes);
    EXPECT_EQ(readLines("f.txt", 512), expected);
    EXPECT_EQ(readLines("f.txt"), expected);

    platform::LineReader r;
    ASSERT_TRUE(r.open("f.txt"));
    EXPECT_EQ(r.fileSize(), bytes.size());
}

TEST(LineReader, OpenFailsOnMissingFilesAndDirectoriesAndReopenStartsAfresh) {
    TempDir dir;
    platform::LineReader r;
    EXPECT_FALSE(r.open("missing.txt"));
    EXPECT_FALSE(r.isOpen());
    fs::create_directories(dir.path() + "/d");
    // Linux lets a directory be opened for reading and fails only at the read, so open() has to
    // look at the kind of file to refuse it here.
    EXPECT_FALSE(r.open("d"));
    std::string_view line;
    EXPECT_FALSE(r.next(line));

    dir.write("z.txt", "one\x1A" "two\r\n");
    dir.write("plain.txt", "first\r\nsecond\r\n");
    ASSERT_TRUE(r.open("z.txt"));
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(r.next(line));
    // Opened again without a close in between, after Ctrl-Z had ended z.txt early. If the end mark
    // or the unread "two" survived, the lines below would be wrong.
    ASSERT_TRUE(r.open("plain.txt"));  // no Ctrl-Z or end carried over
    Lines got;
    while (r.next(line)) got.emplace_back(line);
    EXPECT_EQ(got, (Lines{"first", "second"}));
}

// ---- replacing files ----

TEST(ReplacingFile, WritesCrLfLines) {
    TempDir dir;
    platform::ReplacingFile f;
    ASSERT_TRUE(f.create("new.txt"));
    f.writeLine("a,b");
    f.writeLine("");
    f.write("no end");
    EXPECT_FALSE(dir.exists("new.txt"));  // nothing visible before commit
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(dir.read("new.txt"), "a,b\r\n\r\nno end");
    // The whole directory is compared, so a temporary left beside the new file would fail the test
    // even though the contents are right.
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"new.txt"});
}

TEST(ReplacingFile, ReplacesTheOldFileOnlyOnCommit) {
    TempDir dir;
    dir.write("old.txt", "old contents\r\n");
    platform::ReplacingFile f;
    ASSERT_TRUE(f.create("old.txt"));
    f.writeLine("new");
    EXPECT_EQ(dir.read("old.txt"), "old contents\r\n");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(dir.read("old.txt"), "new\r\n");
    // A second commit has nothing left to put in place. It must report false and leave the file
    // that the first one wrote.
    EXPECT_FALSE(f.commit());  // once only
    EXPECT_EQ(dir.read("old.txt"), "new\r\n");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"old.txt"});
}

TEST(ReplacingFile, LargeContentsArriveWhole) {
    TempDir dir;
    std::string expected;
    {
        platform::ReplacingFile f;
        ASSERT_TRUE(f.create("big.txt"));
        // The lines come to 888,890 bytes, so a short write or a buffer emptied out of order would
        // show in the comparison. The expected text is built in the same loop, with CR LF added as
        // writeLine does.
        for (int i = 0; i < 100000; ++i) {
            std::string line = std::to_string(i) + "," + std::to_string(i % 7);
            f.writeLine(line);
            expected += line + "\r\n";
        }
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(dir.read("big.txt"), expected);
}

TEST(ReplacingFile, AbandonedWritesLeaveTheOldFileAndNoTemporary) {
    TempDir dir;
    dir.write("keep.txt", "old");
    {
        platform::ReplacingFile f;
        ASSERT_TRUE(f.create("keep.txt"));
        f.writeLine("never");
        f.abandon();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(dir.read("keep.txt"), "old");
    {
        platform::ReplacingFile f;
        ASSERT_TRUE(f.create("keep.txt"));
        // 20000 lines of 24 bytes, 480,000 in all, so that some of the data is likely on disk
        // before the object goes. The destructor then has to remove what was written, not just
        // drop a buffer.
        for (int i = 0; i < 20000; ++i) f.writeLine("partly flushed already");
    }  // destroyed without commit
    EXPECT_EQ(dir.read("keep.txt"), "old");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"keep.txt"});
}

TEST(ReplacingFile, FailuresLeaveNothingBehind) {
    TempDir dir;
    dir.write("keep.txt", "old");
    {
        platform::ReplacingFile f;
        EXPECT_FALSE(f.create("nodir/keep.txt"));
        // Writing after a failed create must do no harm, so callers may write without checking
        // each step and learn of the failure from commit().
        f.writeLine("x");
        EXPECT_FALSE(f.commit());
    }
    {
        fs::create_directories(dir.path() + "/adir");
        platform::ReplacingFile f;
        EXPECT_FALSE(f.create("adir"));  // not a regular file
    }
    {
        // The rename fails when the target has become a directory meanwhile.
        platform::ReplacingFile f;
        ASSERT_TRUE(f.create("gone.txt"));
        f.writeLine("x");
        // The directory appears after create() has accepted the name, so only the rename can
        // notice it. A file cannot be renamed over a directory; the temporary must then be removed
        // and not end up inside gone.txt, where only "inside" may remain.
        fs::create_directories(dir.path() + "/gone.txt/inside");
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(dir.read("keep.txt"), "old");
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"keep.txt", "adir", "gone.txt"}));
    EXPECT_TRUE(fs::is_empty(dir.path() + "/adir"));
    EXPECT_EQ(entries(dir.path() + "/gone.txt"), std::set<std::string>{"inside"});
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
    // The writing flag matters for EIO, which is 29 when writing and 30 when reading. Several
    // errno values share a code, such as EACCES, EPERM, EROFS and EISDIR for 5, so a code cannot
    // be turned back into its errno.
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
