// Files of bytes: positioned reads and writes, updating in place, creating
// by replacement, and failures in the old error codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/binfile.h"
#include "platform/files/doserror.h"
#include "tests/support/fifo.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using platform::BinaryFile;
using testing_support::TempDir;
namespace doserr = platform::doserr;

// Returns just the bytes that arrived: the buffer is cut to the count read, so a read across the
// end gives a shorter string and one past the end an empty one. A failing read is reported through
// EXPECT, as ASSERT cannot be used in a function that returns a value.
std::string readAt(BinaryFile& f, std::uint64_t offset, std::size_t size) {
    std::string buf(size, '\0');
    std::size_t got = 0;
    EXPECT_EQ(f.read(offset, buf.data(), size, got), 0);
    buf.resize(got);
    return buf;
}

TEST(BinaryFile, CreatedBytesArriveWholeWithCtrlZAndZerosAsOrdinaryBytes) {
    TempDir dir;
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first byte.
    const std::string bytes("\x81\x00\x00\x1A\r\n\x1A\xFF", 8);
    BinaryFile f;
    ASSERT_EQ(f.create("W.GLR"), 0);
    ASSERT_EQ(f.write(0, bytes.data(), bytes.size()), 0);
    // Starts where the first write ended, at offset 8, which makes the file 12 bytes long.
    ASSERT_EQ(f.write(bytes.size(), "tail", 4), 0);
    EXPECT_FALSE(dir.exists("W.GLR"));  // nothing visible before close
    // A file being created can be read back before it is closed; offsets 2 to 5 take in a zero,
    // Ctrl-Z and CR LF.
    EXPECT_EQ(readAt(f, 2, 4), bytes.substr(2, 4));
    ASSERT_EQ(f.close(), 0);
    EXPECT_EQ(dir.read("W.GLR"), bytes + "tail");

    ASSERT_EQ(f.open("W.GLR", BinaryFile::Access::Read), 0);
    std::uint64_t size = 0;
    ASSERT_EQ(f.size(size), 0);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(readAt(f, 0, 100), bytes + "tail");  // fewer at the end
    // Offsets 10 and 11 are the last of the 12 bytes, so two of the five asked for arrive.
    EXPECT_EQ(readAt(f, 10, 5), "il");
    // Reading past the end is no error: readAt expects code 0 here too.
    EXPECT_EQ(readAt(f, 50, 5), "");
    EXPECT_EQ(f.write(0, "x", 1), doserr::kAccessDenied);  // opened for reading only
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(f.write(0, "x", 1), doserr::kInvalidHandle);
}

TEST(BinaryFile, UpdatingInPlaceChangesOnlyTheBytesWritten) {
    // As the editor's defaults are patched: find a signature, write 17 bytes.
    TempDir dir;
    std::string image(40000, '\0');
    // Neighbouring bytes differ by 7 (modulo 256), so shifted or overwritten data shows up, and
    // the pattern cannot contain the signature by chance.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    // The record starts one byte before the signature: it covers 31000 to 31016, the signature
    // 31001 to 31004, which is therefore overwritten.
    const std::size_t at = 31000;
    image.replace(at + 1, 4, "#KW#");
    dir.write("KW.EXE", image);
    ::chmod("KW.EXE", 0751);

    BinaryFile f;
    ASSERT_EQ(f.open("KW.EXE", BinaryFile::Access::ReadWrite), 0);
    std::string all = readAt(f, 0, image.size());
    std::size_t found = all.find("#KW#", 29600);
    ASSERT_EQ(found, at + 1);
    const std::string record("\x01\x00\x01\x00\x01\x00\x01\x00\x0A\x00\xFC\x00\x3E\x00\x1F\x2F\x4F", 17);
    ASSERT_EQ(f.write(found - 1, record.data(), record.size()), 0);
    ASSERT_EQ(f.close(), 0);

    std::string expected = image;
    expected.replace(at, 17, record);
    EXPECT_EQ(dir.read("KW.EXE"), expected);
    struct stat st {};
    ASSERT_EQ(::stat("KW.EXE", &st), 0);
    // The mask drops the file type bits. The mode must survive, execute bits included, as an
    // update in place keeps the same file.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST(BinaryFile, FailuresCarryTheOldErrorCodes) {
    TempDir dir;
    dir.write("ro.exe", "old");
    ::chmod("ro.exe", 0444);
    fs::create_directories(dir.path() + "/d");
    ASSERT_TRUE(testing_support::makeFifo(dir.path() + "/fifo"));
    // A device reached through a link: it must be refused at open, since reading it would never
    // come to an end.
    fs::create_symlink("/dev/zero", dir.path() + "/zero");
    dir.write("file", "x");
    using A = BinaryFile::Access;
    struct Case {
        const char* path;
        A access;
        int code;
    };
    // "file/below" goes through something that is not a directory, hence path not found, not file
    // not found. Only the last row succeeds.
    const Case cases[] = {
        {"missing", A::Read, doserr::kFileNotFound},
        {"missing", A::ReadWrite, doserr::kFileNotFound},
        {"file/below", A::Read, doserr::kPathNotFound},
        {"d", A::Read, doserr::kAccessDenied},
        {"d", A::ReadWrite, doserr::kAccessDenied},
        {"fifo", A::Read, doserr::kAccessDenied},
        {"fifo", A::ReadWrite, doserr::kAccessDenied},
        {"zero", A::Read, doserr::kAccessDenied},
        {"ro.exe", A::ReadWrite, doserr::kAccessDenied},  // read-only, even for root
        {"ro.exe", A::Read, doserr::kNone},
    };
    for (const Case& c : cases) {
        BinaryFile f;
        int code = -1;
        // Opening a FIFO can block until the other end is opened, so each open runs under a helper
        // that reports whether it came back by itself.
        EXPECT_TRUE(testing_support::returnsDespiteFifo(dir.path() + "/fifo", [&] { code = f.open(c.path, c.access); }))
            << c.path;
        EXPECT_EQ(code, c.code) << c.path << (c.access == A::Read ? " read" : " read-write");
        EXPECT_EQ(f.isOpen(), c.code == 0) << c.path;
    }
    BinaryFile f;
    // An unusable target is refused by create itself, before any data is written, not first at
    // close.
    EXPECT_EQ(f.create("ro.exe"), doserr::kAccessDenied);
    EXPECT_EQ(f.create("nodir/x.glr"), doserr::kPathNotFound);
    EXPECT_EQ(f.create("d"), doserr::kAccessDenied);
    // Starts at 1 so that the check below proves a failed read sets the count to 0.
    std::size_t got = 1;
    char c;
    EXPECT_EQ(f.read(0, &c, 1, got), doserr::kInvalidHandle);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(dir.read("ro.exe"), "old");
}

// Two ways to give up a new file, abandon and plain destruction; after both the old content must
// still be there.
TEST(BinaryFile, ACreatedFileNotClosedReplacesNothing) {
    TempDir dir;
    dir.write("W.GLR", "old");
    {
        BinaryFile f;
        ASSERT_EQ(f.create("W.GLR"), 0);
        ASSERT_EQ(f.write(0, "new", 3), 0);
        f.abandon();
        // Closing after abandon reports success but must not put the new bytes in place.
        EXPECT_EQ(f.close(), 0);
    }
    {
        BinaryFile f;
        ASSERT_EQ(f.create("W.GLR"), 0);
        ASSERT_EQ(f.write(0, "new", 3), 0);
    }  // destroyed without close
    EXPECT_EQ(dir.read("W.GLR"), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // A single name in the directory shows that no temporary file was left behind either.
    EXPECT_EQ(names, std::vector<std::string>{"W.GLR"});
}

}  // namespace
