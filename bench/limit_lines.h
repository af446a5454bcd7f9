// The line loop both limit programs share: read() in 1 MiB chunks, memchr
// for the line ends, each line handed to a callback without its LF.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace limit {

constexpr std::size_t kChunk = 1 << 20;

template <class OnLine>
bool forEachLine(const char* path, OnLine&& onLine) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        return false;
    }
    // Room for one chunk plus the unfinished line carried over from the last.
    static char buf[2 * kChunk];
    std::size_t have = 0;
    for (;;) {
        if (have > kChunk) {
            std::fprintf(stderr, "%s: line longer than %zu bytes\n", path, kChunk);
            close(fd);
            return false;
        }
        ssize_t got = read(fd, buf + have, kChunk);
        if (got < 0) {
            std::perror(path);
            close(fd);
            return false;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
        const char* p = buf;
        const char* end = buf + have;
        for (;;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!nl) break;
            onLine(p, nl);
            p = nl + 1;
        }
        have = static_cast<std::size_t>(end - p);
        std::memmove(buf, p, have);
    }
    if (have) onLine(buf, buf + have);  // last line without LF
    close(fd);
    return true;
}

}  // namespace limit
