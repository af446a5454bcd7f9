// Text files: lines ended by CR LF, LF or a lone CR and cut at Ctrl-Z, only
// regular files opened, and files replaced only when written whole and
// without losing what the old file had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/files/binfile.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/textfile.h"
#include "platform/terminal/terminal.h"
#include "tests/support/fifo.h"
#include "tests/support/second_user.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

using testing_support::entries;

// ---- reading lines ----

std::vector<std::string> readLines(const std::string& path, std::size_t bufferSize = 1 << 20) {
    platform::LineReader r(bufferSize);
    EXPECT_TRUE(r.open(path));
    std::vector<std::string> out;
    std::string_view line;
    while (r.next(line)) out.emplace_back(line);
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
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"LF", "a\nbc\n", {"a", "bc"}},
        {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"last line without a line end", "a\r\nlast", {"a", "last"}},
        {"last line ending in CR alone", "a\nb\r", {"a", "b"}},
        {"empty file", "", {}},
        {"empty lines", "\r\n\n\r\n", {"", "", ""}},
        {"CR alone", "a\rbc\r", {"a", "bc"}},
        {"a lone CR inside ends the line", "a\rb\r\n", {"a", "b"}},
        {"CR CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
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
    const std::vector<Case> cases = {
        {"much longer", std::string(1000, 'x') + "\r\nnext\r\n", {x512, "next"}},
        {"exactly the buffer, LF", x512 + "\nn", {x512, "n"}},
        {"exactly the buffer, CR LF", x512 + "\r\nn", {x512, "n"}},
        {"one more than the buffer", x512 + "y\r\nn", {x512, "n"}},
        {"several buffers long", std::string(2000, 'x') + "\nn\n", {x512, "n"}},
        {"long last line", std::string(2000, 'x'), {x512}},
        {"two long lines", std::string(600, 'x') + "\n" + std::string(600, 'y') + "\nz", {x512, std::string(512, 'y'), "z"}},
        {"long line then Ctrl-Z", std::string(700, 'x') + "\x1A" "after\n", {x512}},
        {"one more than the buffer, CR alone", x512 + "y\rn\r", {x512, "n"}},
        {"exactly the buffer, CR alone", x512 + "\rn", {x512, "n"}},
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

TEST(LineReader, CrOnlyLineEndsNoLongerReadAsOneRecord) {
    // Four records ended by CR alone, as some editors save them, were one line.
    TempDir dir;
    dir.write("data.txt", "1,2\r3,4\r5,6\r7,8\r");
    EXPECT_EQ(readLines("data.txt"), (Lines{"1,2", "3,4", "5,6", "7,8"}));
    // A CR as the buffer's last byte: the LF after it, in the next read, is
    // part of the same line end; another byte starts the next line.
    const std::string x511(511, 'x');
    dir.write("edge.txt", x511 + "\ry\r" + x511 + "\r\nz");
    EXPECT_EQ(readLines("edge.txt", 512), (Lines{x511, "y", x511, "z"}));
}

TEST(LineReader, ManyLinesAcrossBufferBoundaries) {
    TempDir dir;
    Lines expected;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        // Lengths from 0 up put every kind of line end at every place of a
        // scanned block and of the buffer. (An empty line ended by LF after
        // one ended by CR would make a CR LF.)
        std::string line(static_cast<std::size_t>((i * 37) % 300), static_cast<char>('a' + i % 26));
        if (i % 7 != 0 || i % 3 == 0) line += std::to_string(i);
        expected.push_back(line);
        bytes += line + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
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
    EXPECT_EQ(r.error(), platform::doserr::kFileNotFound);
    EXPECT_FALSE(r.isOpen());
    fs::create_directories(dir.path() + "/d");
    EXPECT_FALSE(r.open("d"));
    EXPECT_EQ(r.error(), platform::doserr::kAccessDenied);
    std::string_view line;
    EXPECT_FALSE(r.next(line));

    dir.write("z.txt", "one\x1A" "two\r\n");
    dir.write("plain.txt", "first\r\nsecond\r\n");
    ASSERT_TRUE(r.open("z.txt"));
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(r.next(line));
    ASSERT_TRUE(r.open("plain.txt"));  // no Ctrl-Z or end carried over
    Lines got;
    while (r.next(line)) got.emplace_back(line);
    EXPECT_EQ(got, (Lines{"first", "second"}));
}

TEST(LineReader, AFifoNoLongerBlocksOpenAndALinkToADeviceNoLongerSpins) {
    // A FIFO without a writer held open() for ever; a link to /dev/zero gave
    // one endless line. Neither is a regular file, so neither opens.
    TempDir dir;
    ASSERT_TRUE(testing_support::makeFifo(dir.path() + "/FIFO.TXT"));
    fs::create_symlink("/dev/zero", dir.path() + "/ZERO.TXT");
    fs::create_symlink("/dev/null", dir.path() + "/NULL.TXT");
    for (const char* name : {"FIFO.TXT", "ZERO.TXT", "NULL.TXT"}) {
        platform::LineReader r;
        bool opened = true;
        EXPECT_TRUE(testing_support::returnsDespiteFifo(dir.path() + "/FIFO.TXT", [&] { opened = r.open(name); })) << name;
        EXPECT_FALSE(opened) << name;
        EXPECT_EQ(r.error(), platform::doserr::kAccessDenied) << name;
    }
    // A link to a regular file is that file.
    dir.write("real.txt", "x\r\n");
    fs::create_symlink("real.txt", dir.path() + "/LINK.TXT");
    EXPECT_EQ(readLines("LINK.TXT"), Lines{"x"});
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
        fs::create_directories(dir.path() + "/gone.txt/inside");
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(dir.read("keep.txt"), "old");
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"keep.txt", "adir", "gone.txt"}));
    EXPECT_TRUE(fs::is_empty(dir.path() + "/adir"));
    EXPECT_EQ(entries(dir.path() + "/gone.txt"), std::set<std::string>{"inside"});
}

}  // namespace

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool replaceWith(const std::string& path, std::string_view line, int* error = nullptr) {
    platform::ReplacingFile f;
    bool ok = f.create(path);
    if (ok) {
        f.writeLine(line);
        ok = f.commit();
    }
    if (error) *error = f.error();
    return ok;
}

TEST(ReplacingFile, AReadOnlyFileIsNoLongerSilentlyReplaced) {
    // No write bit at all is the old read-only attribute: refused even for
    // root, for whom access() says every file is writable.
    TempDir dir;
    dir.write("res.txt", "keep\r\n");
    fs::permissions(dir.path() + "/res.txt", fs::perms(0444));
    int error = 0;
    EXPECT_FALSE(replaceWith("res.txt", "new", &error));
    EXPECT_EQ(error, platform::doserr::kAccessDenied);
    EXPECT_EQ(dir.read("res.txt"), "keep\r\n");
    EXPECT_EQ(modeOf("res.txt"), 0444u);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"res.txt"});
}

TEST(ReplacingFile, TheModeOfTheOldFileIsNoLongerLost) {
    TempDir dir;
    for (mode_t mode : {0600u, 0640u, 0664u, 0200u}) {
        dir.write("res.txt", "old");
        ::chmod("res.txt", mode);
        ASSERT_TRUE(replaceWith("res.txt", "new")) << std::oct << mode;
        EXPECT_EQ(modeOf("res.txt"), mode) << std::oct << mode;
        ::chmod("res.txt", 0644);
        EXPECT_EQ(dir.read("res.txt"), "new\r\n");
        fs::remove(dir.path() + "/res.txt");
    }
    // A new file gets the usual mode.
    mode_t old = ::umask(022);
    ASSERT_TRUE(replaceWith("fresh.txt", "x"));
    ::umask(old);
    EXPECT_EQ(modeOf("fresh.txt"), 0644u);
}

TEST(ReplacingFile, TheOwnerOfTheOldFileNoLongerChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    dir.write("res.txt", "old");
    ASSERT_EQ(::chown("res.txt", 12345, 12346), 0);
    ASSERT_TRUE(replaceWith("res.txt", "new"));
    struct stat st {};
    ASSERT_EQ(::stat("res.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12346u);
    EXPECT_EQ(dir.read("res.txt"), "new\r\n");
}

TEST(ReplacingFile, AnotherUsersFileIsRefusedUnlessTheUserMayWriteIt) {
    // In a directory everyone may write, a plain rename would let any user
    // take another's file: one the user may not write is refused.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    dir.write("theirs.txt", "old");
    ::chmod("theirs.txt", 0644);
    int code = testing_support::asSecondUser([] {
        int error = 0;
        return replaceWith("theirs.txt", "new", &error) ? 100 : error;
    });
    EXPECT_EQ(code, platform::doserr::kAccessDenied);
    EXPECT_EQ(dir.read("theirs.txt"), "old");
    EXPECT_EQ(modeOf("theirs.txt"), 0644u);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"theirs.txt"});
}

struct StatOf {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t ino;
};
StatOf statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

TEST(ReplacingFile, AWritableFileIsReplacedWhateverItsOwnerAndFolder) {
    // A second user saves over files of a shared survey. Where a rename
    // keeps everything it is used (a new file appears in the old one's
    // place); otherwise the new contents are written into the old file,
    // which keeps its owner, group, mode and links.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    using testing_support::kNobody;
    using testing_support::kNoGroup;
    struct Case {
        const char* what;
        mode_t folder;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool hardLink;
        bool inPlace;
    };
    const Case cases[] = {
        {"the user's own file in a folder the user may write", 0777, kNobody, kNoGroup, 0640, false, false},
        {"a shared file in a folder the user may not write", 0755, 0, 0, 0666, false, true},
        {"a shared file whose owner a new file could not keep", 0777, 0, 0, 0666, false, true},
        {"the user's own file of a group the user is not in", 0777, kNobody, 0, 0664, false, true},
        {"the user's own file with a second link", 0777, kNobody, kNoGroup, 0644, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = dir.path() + "/shared.txt", link = dir.path() + "/other.txt";
        dir.write("shared.txt", std::string(5000, 'o'));
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ::chmod(file.c_str(), c.mode);
        if (c.hardLink) fs::create_hard_link(file, link);
        ::chmod(dir.path().c_str(), c.folder);
        const StatOf before = statOf(file);
        int code = testing_support::asSecondUser([&] {
            platform::Replacement r;
            if (int e = r.begin(file); e != 0) return e;
            const bool inPlace = r.inPlace();
            if (!platform::writeAll(r.fd(), "new\r\n", 5)) return 50;
            if (int e = r.commit(); e != 0) return e;
            return inPlace ? 101 : 100;
        });
        EXPECT_EQ(code, c.inPlace ? 101 : 100) << c.what;
        EXPECT_EQ(dir.read("shared.txt"), "new\r\n") << c.what;
        const StatOf after = statOf(file);
        EXPECT_EQ(after.uid, before.uid) << c.what;
        EXPECT_EQ(after.gid, before.gid) << c.what;
        EXPECT_EQ(after.mode, before.mode) << c.what;
        EXPECT_EQ(after.ino == before.ino, c.inPlace) << c.what;
        if (c.hardLink) {
            EXPECT_EQ(dir.read("other.txt"), "new\r\n") << c.what;
        }
        std::set<std::string> left = {"shared.txt"};
        if (c.hardLink) left.insert("other.txt");
        EXPECT_EQ(entries(dir.path()), left) << c.what;
    }
}

TEST(ReplacingFile, AFailedWriteInPlacePutsTheOldContentsBack) {
    // The write into the old file stops at a file-size limit half way; the
    // old contents come back and the failure is reported.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    for (mode_t folder : {0755u, 0777u}) {  // the copy in memory only, and beside the file too
        TempDir dir;
        const std::string old = std::string(3000, 'o') + "\r\n";
        dir.write("shared.txt", old);
        ::chmod("shared.txt", 0666);
        ::chmod(dir.path().c_str(), folder);
        int code = testing_support::asSecondUser([] {
            platform::Replacement r;
            if (int e = r.begin("shared.txt"); e != 0) return e;
            const std::string fresh(20000, 'n');
            if (!platform::writeAll(r.fd(), fresh.data(), fresh.size())) return 50;
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small{8192, 8192};
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 51;
            return r.commit();
        });
        EXPECT_EQ(code, platform::doserr::kDiskFull) << std::oct << folder;
        EXPECT_EQ(dir.read("shared.txt"), old) << std::oct << folder;
        EXPECT_EQ(modeOf("shared.txt"), 0666u);
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shared.txt"});
    }
}

TEST(ReplacingFile, TwinsDifferingOnlyByCaseAreAmbiguousNeverOnePicked) {
    // One name in any case is one file: with two files of that name nothing
    // is read or written, whichever spelling is typed, even by a second user.
    TempDir dir;
    dir.write("labels.txt", "lower");
    dir.write("LABELS.TXT", "upper");
    dir.write("Single.txt", "one");
    fs::create_hard_link(dir.path() + "/Single.txt", dir.path() + "/SINGLE.TXT");  // one file, two names
    auto check = [&] {
        int bad = 0;
        for (const char* typed : {"labels.txt", "LABELS.TXT", "Labels.Txt"}) {
            auto p = platform::pathForCreating(typed);
            platform::ReplacingFile out;
            if (!p || out.create(*p) || out.error() != platform::doserr::kAccessDenied) bad |= 1;
            auto q = platform::pathForReading(typed);
            platform::LineReader in;
            if (!q || in.open(*q) || in.error() != platform::doserr::kAccessDenied) bad |= 2;
            platform::BinaryFile bin;
            if (!q || bin.open(*q, platform::BinaryFile::Access::Read) != platform::doserr::kAccessDenied) bad |= 4;
        }
        // Creating beside a file of the name in another case would make a twin.
        platform::ReplacingFile twin;
        if (twin.create("single.txt") || twin.error() != platform::doserr::kFileNotFound) {
            if (twin.error() != platform::doserr::kAccessDenied) bad |= 8;
        }
        auto one = platform::pathForCreating("single.TXT");
        if (!one || !replaceWith(*one, "two")) bad |= 16;
        return bad;
    };
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(dir.read("labels.txt"), "lower");
    EXPECT_EQ(dir.read("LABELS.TXT"), "upper");
    EXPECT_EQ(dir.read("Single.txt"), "two\r\n");
    if (!testing_support::canActAsSecondUser()) return;
    ::chmod(dir.path().c_str(), 0777);
    for (const char* f : {"labels.txt", "LABELS.TXT", "Single.txt", "SINGLE.TXT"}) ::chmod(f, 0666);
    EXPECT_EQ(testing_support::asSecondUser(check), 0);
    EXPECT_EQ(dir.read("labels.txt"), "lower");
    EXPECT_EQ(dir.read("LABELS.TXT"), "upper");
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"labels.txt", "LABELS.TXT", "Single.txt", "SINGLE.TXT"}));
}

TEST(ReplacingFile, ANameInAnotherCaseReplacesTheSharedFileUnderItsOwnName) {
    // A second user types the labels file's name in lower case: the shared
    // LABELS.TXT, in a folder that user may not write, gets the new contents.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    TempDir dir;
    dir.write("LABELS.TXT", "old\r\n");
    ::chmod("LABELS.TXT", 0666);
    ::chmod(dir.path().c_str(), 0755);
    int code = testing_support::asSecondUser([] {
        auto p = platform::pathForCreating("labels.txt");
        int error = 0;
        return p && replaceWith(*p, "new", &error) ? 0 : 100 + error;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.read("LABELS.TXT"), "new\r\n");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"LABELS.TXT"});
}

TEST(ReplacingFile, LinksPlantedInASharedStickyFolderAreNotFollowed) {
    // Another user's links in a folder everyone may write (sticky, as /tmp)
    // are followed neither to replace nor to create nor to read a file; the
    // user's own links there still are, as the kernel's protection has it.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "planting another user's links needs root";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    fs::create_directories(dir.path() + "/victim");
    fs::create_directories(dir.path() + "/S");
    ::chmod((dir.path() + "/S").c_str(), 01777);
    dir.write("victim/notes.txt", "secret\r\n");
    const std::string v = dir.path() + "/victim/";
    ASSERT_EQ(testing_support::asSecondUser([&] {
                  return ::symlink((v + "notes.txt").c_str(), "S/SEX.TXT") == 0 &&
                                 ::symlink((v + "created.txt").c_str(), "S/VOTE.TXT") == 0 &&
                                 ::symlink("../victim", "S/DIR") == 0
                             ? 0
                             : 1;
              }),
              0);
    for (const char* planted : {"S/SEX.TXT", "S/VOTE.TXT", "S/DIR/notes.txt"}) {
        auto p = platform::pathForCreating(planted);
        ASSERT_TRUE(p) << planted;
        int error = 0;
        EXPECT_FALSE(replaceWith(*p, "taken", &error)) << planted;
        EXPECT_EQ(error, platform::doserr::kAccessDenied) << planted;
        platform::LineReader in;
        EXPECT_FALSE(in.open(*p)) << planted;
    }
    EXPECT_EQ(dir.read("victim/notes.txt"), "secret\r\n");
    EXPECT_FALSE(dir.exists("victim/created.txt"));
    fs::create_symlink(v + "notes.txt", dir.path() + "/S/MINE.TXT");
    EXPECT_TRUE(replaceWith("S/MINE.TXT", "mine"));
    EXPECT_EQ(dir.read("victim/notes.txt"), "mine\r\n");
    EXPECT_EQ(entries(dir.path() + "/S"), (std::set<std::string>{"SEX.TXT", "VOTE.TXT", "DIR", "MINE.TXT"}));
}

// Forks a child that saves big.txt in the current folder, part of the save
// flushed, and waits there; `pid` is the child once it is mid-save. With
// `terminalHandlers` the child has the terminal's signal handlers, which the
// save must leave the ones that run.
::testing::AssertionResult childMidSave(bool terminalHandlers, pid_t& pid) {
    int ready[2];
    if (::pipe(ready) != 0) return ::testing::AssertionFailure() << "pipe";
    pid = ::fork();
    if (pid < 0) return ::testing::AssertionFailure() << "fork";
    if (pid == 0) {
        ::close(ready[0]);
        std::unique_ptr<platform::Display> display;
        if (terminalHandlers) display = platform::makeAnsiDisplay(::open("/dev/null", O_WRONLY));
        struct sigaction before {}, after {};
        ::sigaction(SIGTERM, nullptr, &before);
        platform::ReplacingFile f;
        if (!f.create("big.txt")) ::_exit(1);
        ::sigaction(SIGTERM, nullptr, &after);
        if (terminalHandlers && (before.sa_handler == SIG_DFL || after.sa_sigaction != before.sa_sigaction))
            ::_exit(2);
        for (int i = 0; i < 20000; ++i) f.writeLine("a record of a survey being saved");  // flushed in part
        if (::write(ready[1], "r", 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    pollfd pfd{ready[0], POLLIN, 0};
    char c = 0;
    const bool midSave = ::poll(&pfd, 1, 30000) == 1 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (midSave) return ::testing::AssertionSuccess();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return ::testing::AssertionFailure() << "the child never got to the middle of its save";
}

TEST(ReplacingFile, ASignalMidSaveLeavesNoTemporaryFile) {
    // A real SIGTERM while a save is half written ends the program with the
    // signal, leaving the old file and no temporary: without a terminal (no
    // other handlers) and through the terminal's own handlers.
    for (bool terminalHandlers : {false, true}) {
        TempDir dir;
        dir.write("big.txt", "old\r\n");
        pid_t pid = 0;
        ASSERT_TRUE(childMidSave(terminalHandlers, pid));
        EXPECT_GT(entries(dir.path()).size(), 1u);  // the temporary is there
        ::kill(pid, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << terminalHandlers;
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"big.txt"}) << terminalHandlers;
        EXPECT_EQ(dir.read("big.txt"), "old\r\n");
    }
}

TEST(ReplacingFile, TemporariesOfSavesKilledOutrightAreRemovedByTheNextSave) {
    // kill -9 runs no handler: the cut-off save's temporary stays until the
    // next save in the folder, which removes it, but never the temporary of a
    // writer still alive, another user's, or the copy of old contents an
    // in-place write keeps.
    TempDir dir;
    dir.write("big.txt", "old\r\n");
    pid_t pid = 0;
    ASSERT_TRUE(childMidSave(false, pid));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(entries(dir.path()).size(), 2u);  // big.txt and the killed save's temporary

    const std::string living = ".pxtmp" + std::to_string(::getppid()) + ".1";
    const std::string kept = ".pxbak" + std::to_string(pid) + ".1";
    dir.write(living, "a save in progress elsewhere");
    dir.write(kept, "old contents");
    std::string others;
    if (testing_support::canActAsSecondUser()) {
        others = ".pxtmp" + std::to_string(pid) + ".2";
        dir.write(others, "another user's");
        ASSERT_EQ(::chown((dir.path() + "/" + others).c_str(), testing_support::kNobody, testing_support::kNoGroup), 0);
    }
    platform::ReplacingFile g;
    ASSERT_TRUE(g.create("other.txt"));
    g.writeLine("new");
    ASSERT_TRUE(g.commit());
    std::set<std::string> want{"big.txt", "other.txt", living, kept};
    if (!others.empty()) want.insert(others);
    EXPECT_EQ(entries(dir.path()), want);
    EXPECT_EQ(dir.read("big.txt"), "old\r\n");
}

TEST(ReplacingFile, ALinkIsNoLongerReplacedByAPlainFile) {
    TempDir dir;
    fs::create_directories(dir.path() + "/real");
    dir.write("real/res.txt", "old");
    ::chmod("real/res.txt", 0600);
    fs::create_symlink("real/res.txt", dir.path() + "/link.txt");  // relative to the link
    fs::create_symlink(dir.path() + "/link.txt", dir.path() + "/chain.txt");
    fs::create_symlink("real/later.txt", dir.path() + "/dangling.txt");
    struct Case {
        const char* link;
        const char* lands;
    };
    for (const Case& c : {Case{"link.txt", "real/res.txt"}, Case{"chain.txt", "real/res.txt"},
                          }) {
        ASSERT_TRUE(replaceWith(c.link, c.link)) << c.link;
        EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + c.link)) << c.link;
        EXPECT_EQ(dir.read(c.lands), std::string(c.link) + "\r\n") << c.link;
    }
    EXPECT_EQ(modeOf("real/res.txt"), 0600u);
    // Nothing is created through a link that leads nowhere.
    int dangling = 0;
    EXPECT_FALSE(replaceWith("dangling.txt", "x", &dangling));
    EXPECT_EQ(dangling, platform::doserr::kAccessDenied);
    EXPECT_EQ(entries(dir.path() + "/real"), (std::set<std::string>{"res.txt"}));

    // A loop of links names no file.
    fs::create_symlink("loop2", dir.path() + "/loop1");
    fs::create_symlink("loop1", dir.path() + "/loop2");
    int error = 0;
    EXPECT_FALSE(replaceWith("loop1", "x", &error));
    EXPECT_EQ(error, platform::doserr::kPathNotFound);
}

TEST(ReplacingFile, AFifoOrDeviceIsNotReplaced) {
    TempDir dir;
    ASSERT_TRUE(testing_support::makeFifo(dir.path() + "/fifo"));
    fs::create_symlink("/dev/null", dir.path() + "/null.txt");
    for (const char* name : {"fifo", "null.txt"}) {
        int error = 0;
        EXPECT_FALSE(replaceWith(name, "x", &error)) << name;
        EXPECT_EQ(error, platform::doserr::kAccessDenied) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir.path() + "/fifo"));
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/null.txt"));
}

}  // namespace
