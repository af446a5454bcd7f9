/*
 * Cuts buffered input into lines, and writes output to a temporary file that a rename puts in
 * place. nextSlow looks for a line end between begin_ and end_, and calls refill when there is
 * none. On the writing side create opens the temporary, write gathers bytes in buf_, and commit
 * flushes, syncs, closes and renames. A failed flush is remembered in ok_, so it surfaces at
 * commit.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/fdio.h"

namespace platform {

LineReader::LineReader(std::size_t bufferSize) : buf_(bufferSize < 512 ? 512 : bufferSize) {}

LineReader::~LineReader() { close(); }

bool LineReader::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        close();
        return false;
    }
    size_ = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    begin_ = end_ = 0;
    eof_ = failed_ = skip_ = false;
    return true;
}

void LineReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LineReader::refill() {
    if (eof_) return false;
    // Unread bytes slide to the front to make room: begin_ 900 and end_ 1000 become 0 and 100.
    // Views handed out earlier point into this buffer and go stale here.
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < buf_.size()) {
        ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            eof_ = true;
            break;
        }
        if (n == 0) {
            eof_ = true;
            break;
        }
        // A Ctrl-Z ends the text.
        if (void* z = std::memchr(buf_.data() + end_, 0x1A, static_cast<std::size_t>(n))) {
            // end_ stops at the Ctrl-Z, so text before it is still handed out and the rest is
            // dropped.
            end_ = static_cast<std::size_t>(static_cast<char*>(z) - buf_.data());
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(n);
        // One successful read is enough, as nextSlow calls again if it still finds no line end.
        break;
    }
    return true;
}

bool LineReader::nextSlow(std::string_view& line) {
    if (fd_ < 0) return false;
    for (;;) {
        const char* start = buf_.data() + begin_;
        std::size_t avail = end_ - begin_;
        if (const void* nl = std::memchr(start, '\n', avail)) {
            std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
            begin_ += len + 1;
            if (skip_) {  // the end of an overlong line
                skip_ = false;
                continue;
            }
            if (len > 0 && start[len - 1] == '\r') --len;
            line = std::string_view(start, len);
            return true;
        }
        // A last line without LF still counts, unless it is the tail of an overlong one.
        if (eof_) {
            if (avail == 0) return false;
            begin_ = end_;
            if (skip_) {
                skip_ = false;
                return false;
            }
            if (start[avail - 1] == '\r') --avail;
            line = std::string_view(start, avail);
            return true;
        }
        // With a 512-byte buffer, a 600-byte line yields its first 512 bytes; the other 88 are
        // dropped up to the LF.
        if (begin_ == 0 && end_ == buf_.size()) {
            // A full buffer without a line end: hand out its first part, skip the rest.
            begin_ = end_;
            if (!skip_) {
                // A CR in the last place may be the start of this line's end.
                skip_ = true;
                if (start[avail - 1] == '\r') --avail;
                line = std::string_view(start, avail);
                return true;
            }
        }
        refill();
    }
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::create(const std::string& path) {
    abandon();
    path_ = path;
    std::string dir = ".";
    std::string::size_type slash = path.rfind('/');
    // The temporary must share the target's directory because rename cannot cross file systems:
    // "d/a" gives "d", "/a" gives "/".
    if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    temp_ = dir + "/.pxtmpXXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    temp_ = name.data();
    ::fchmod(fd_, 0644 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
    ok_ = true;
    buf_.clear();
    return true;
}

void ReplacingFile::write(std::string_view bytes) {
    if (fd_ < 0) return;
    buf_.append(bytes);
    // The flush stands first so that it runs, and empties buf_, even after an earlier failure.
    if (buf_.size() >= 1 << 16) ok_ = flushBuffer() && ok_;
}

void ReplacingFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

bool ReplacingFile::flushBuffer() {
    bool ok = writeAll(fd_, buf_.data(), buf_.size());
    buf_.clear();
    return ok;
}

bool ReplacingFile::commit() {
    if (fd_ < 0) return false;
    bool ok = flushBuffer() && ok_;
    // Syncing before the rename keeps the target name from pointing at data not yet on disk. Each
    // call precedes its && so the descriptor is closed even after a failure.
    ok = (::fsync(fd_) == 0) && ok;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (ok) ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    // With temp_ empty, the destructor's abandon has nothing left to unlink.
    temp_.clear();
    return ok;
}

void ReplacingFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace platform
