/*
 * Reads and writes a binary file at explicit offsets and reports failures as DOS error codes. An
 * opened file is changed in place, while a created one is built as a replacement that takes effect
 * only when close() commits it. The descriptor and its two flags are reset together, so the object
 * can be reused.
 */
#include "platform/files/binfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"

namespace platform {

BinaryFile::~BinaryFile() {
    // A created file that was not closed explicitly is dropped, so callers must call close() to
    // keep it and to learn its result.
    if (created_) abandon();
    else close();
}

int BinaryFile::open(const std::string& path, Access access) {
    if (created_) abandon();
    else close();
    const bool rw = access == Access::ReadWrite;
    if (int refused = refusalToOpen(path); refused != 0) return refused;
    struct stat st;
    int fd = openRegular(path.c_str(), rw ? O_RDWR : O_RDONLY, st);
    if (fd < 0) return fd == -1 ? dosErrorForPath(errno, path, rw) : doserr::kAccessDenied;
    // Root can open a file for writing whatever its mode, so the bits are tested too: 0444 & 0222
    // is 0 and is refused.
    if (rw && (st.st_mode & 0222) == 0) {
        ::close(fd);
        return doserr::kAccessDenied;
    }
    fd_ = fd;
    writable_ = rw;
    return doserr::kNone;
}

int BinaryFile::create(const std::string& path) {
    if (created_) abandon();
    else close();
    int code = replacement_.begin(path);
    if (code != 0) return code;
    // Borrowed: replacement_ owns this descriptor, and its commit or abandon ends it.
    fd_ = replacement_.fd();
    writable_ = created_ = true;
    return doserr::kNone;
}

int BinaryFile::read(std::uint64_t offset, void* data, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return doserr::kInvalidHandle;
    if (!readAllAt(fd_, data, size, static_cast<off_t>(offset), got)) return dosErrorFromErrno(errno);
    return doserr::kNone;
}

int BinaryFile::write(std::uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0) return doserr::kInvalidHandle;
    if (!writable_) return doserr::kAccessDenied;
    if (!writeAllAt(fd_, data, size, static_cast<off_t>(offset))) return dosErrorFromErrno(errno, true);
    return doserr::kNone;
}

int BinaryFile::size(std::uint64_t& bytes) const {
    bytes = 0;
    if (fd_ < 0) return doserr::kInvalidHandle;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return dosErrorFromErrno(errno);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return doserr::kNone;
}

int BinaryFile::close() {
    if (fd_ < 0) return doserr::kNone;
    int code = doserr::kNone;
    if (created_) {
        code = replacement_.commit();  // closes the descriptor too
    } else if (::close(fd_) != 0) {
        code = dosErrorFromErrno(errno, writable_);
    }
    // Reset even after a failure, so the error is reported once and a second close() returns
    // kNone.
    fd_ = -1;
    writable_ = created_ = false;
    return code;
}

void BinaryFile::abandon() {
    // Only a created file can be undone; writes to an opened one have already reached it and stay.
    if (created_) replacement_.abandon();
    else if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = created_ = false;
}

}  // namespace platform
