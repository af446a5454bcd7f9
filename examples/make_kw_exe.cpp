// Writes a sample KW.EXE for trying kwset: 40960 bytes of filler with the
// editor's defaults record, at its factory values, past offset 29600. It is
// a test file of this project, not an editor, and cannot be run.
//
//   make-kw-exe [--force] [FILE]     (FILE defaults to KW.EXE)
//
// An existing file is left alone unless --force is given.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/fdio.h"

namespace {

constexpr std::size_t kSize = 40960;
constexpr std::size_t kRecordAt = 31000;
// A signature before 29600 that must not be taken for the record.
constexpr std::size_t kDecoyAt = 12000;

// Length byte, "#KW#", insert mode, underline cursor, left margin 1, right
// margin 252, page length 62 (16-bit little-endian), file 1Fh, status 2Fh,
// block 4Fh.
const unsigned char kRecord[17] = {4, '#', 'K', 'W', '#', 1, 0, 0, 1, 0, 252, 0, 62, 0, 0x1F, 0x2F, 0x4F};

}  // namespace

int main(int argc, char** argv) {
    bool force = false;
    std::string path = "KW.EXE";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--force") force = true;
        else if (a == "--help") {
            std::puts("usage: make-kw-exe [--force] [FILE]   writes a sample KW.EXE (default name KW.EXE)");
            return 0;
        } else path = a;
    }
    std::vector<unsigned char> bytes(kSize);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (std::size_t i = 2; i < kSize; ++i) {
        unsigned char b = static_cast<unsigned char>((i * 131 + i / 256) & 0xFF);
        bytes[i] = b == '#' ? 0 : b;
    }
    std::memcpy(&bytes[kDecoyAt], "\4#KW#\0\0\0\0\0\0\0\0\0\0\0\0", 17);
    std::memcpy(&bytes[kRecordAt], kRecord, sizeof kRecord);

    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | (force ? 0 : O_EXCL), 0644);
    if (fd < 0) {
        std::fprintf(stderr, "make-kw-exe: %s: %s%s\n", path.c_str(), std::strerror(errno),
                     errno == EEXIST ? " (use --force to replace it)" : "");
        return 1;
    }
    if (!platform::writeAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
        std::fprintf(stderr, "make-kw-exe: %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        return 1;
    }
    if (::close(fd) != 0) {
        std::fprintf(stderr, "make-kw-exe: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("%s: %zu bytes, defaults record at offset %zu\n", path.c_str(), kSize, kRecordAt);
    return 0;
}
