// Files of bytes: positioned reads and writes, with every failure in the old
// system's error codes. A 0x1A byte is an ordinary byte here; only text
// files end at Ctrl-Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/replacement.h"

namespace platform {

class BinaryFile {
public:
    enum class Access { Read, ReadWrite };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens an existing regular file; 0 or the old error code. Anything else
    // (a directory, FIFO or device) is refused with 5 without blocking, and so
    // is a read-write open of a file without any write bit (the old
    // read-only attribute), even for root.
    int open(const std::string& path, Access access);
    // Creates a file that replaces path when close() succeeds, by the rules
    // of Replacement; until then the old file stays as it was.
    int create(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }

    // Reads up to size bytes at offset; got tells how many came, fewer only
    // at the end of the file.
    int read(std::uint64_t offset, void* data, std::size_t size, std::size_t& got);
    // Writes all size bytes at offset. On an error the bytes written before
    // it stay written.
    int write(std::uint64_t offset, const void* data, std::size_t size);
    int size(std::uint64_t& bytes) const;
    // Closes; a created file then replaces its target. 0 or the old error code.
    int close();
    // Closes a created file without replacing anything.
    void abandon();

private:
    int fd_ = -1;
    bool writable_ = false;
    bool created_ = false;
    Replacement replacement_;
};

}  // namespace platform
