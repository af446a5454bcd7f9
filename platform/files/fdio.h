// Whole writes to a file descriptor, and whole positioned writes and reads,
// retried across signals; opening a regular file without blocking.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

// False when the descriptor refused the data (a full disk, a closed pipe).
// Async-signal-safe, so the terminal's signal handlers use it too; a
// non-blocking descriptor is waited on rather than given up.
inline bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t off = 0;
    while (off < size) {
        ssize_t n = ::write(fd, data + off, size - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd pfd{fd, POLLOUT, 0};
                ::poll(&pfd, 1, 100);
                continue;
            }
            return false;
        }
        off += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes size bytes at offset; false on an error (errno tells which).
inline bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads size bytes at offset, or up to the end of the file; got is what was
// read. False on an error (errno tells which), got then what came before it.
inline bool readAllAt(int fd, void* data, std::size_t size, off_t offset, std::size_t& got) {
    auto* p = static_cast<char*>(data);
    got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, p + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Takes back the O_NONBLOCK a file was opened with so that a FIFO put in
// its place could not hang the open.
inline void clearNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

// Opens path with flags (O_RDONLY or O_RDWR, and O_NOFOLLOW where a link
// must not be followed) only when it is a regular file, never waiting on a
// FIFO or device found there; st is what fstat told of it. The descriptor;
// -1 when the open failed (errno tells why); -2 when it is no regular file.
inline int openRegular(const char* path, int flags, struct stat& st) {
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -2;
    }
    clearNonBlocking(fd);
    return fd;
}

}  // namespace platform
