/*
 * Reads text lines out of one large buffer, and gathers written text in another before it goes to
 * a file that takes its target's place at commit. The first request for a line after opening finds
 * nothing scanned, so it goes through nextSlow and slowLine to refill; from then on the inline
 * scan and the slow path work on the same buffer positions. On the writing side a failed write is
 * remembered until seal, which flushes, reports it and gives the target up; commit seals first.
 */
#include "platform/files/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"

namespace platform {
namespace {

// The first CR or LF in [p, end), or end.
const char* findLineEnd(const char* p, const char* end) {
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

}  // namespace

// store_ is declared first and so has its final size before buf_ and capacity_ are taken from it.
// The default of 1,048,576 bytes allocates 1,048,704: 64 spare bytes at either end.
LineReader::LineReader(std::size_t bufferSize)
    : store_(std::max<std::size_t>(bufferSize, 512) + 2 * kSlack),
      buf_(store_.data() + kSlack),
      capacity_(store_.size() - 2 * kSlack) {}

LineReader::~LineReader() { close(); }

bool LineReader::open(const std::string& path) {
    close();  // which also forgets the buffered part of the last file
    eof_ = failed_ = false;
    size_ = 0;
    if (int refused = refusalToOpen(path); refused != 0) {
        error_ = refused;
        return false;
    }
    struct stat st;
    fd_ = openRegular(path.c_str(), O_RDONLY, st);
    if (fd_ < 0) {
        // For -1 the reason is in errno; another negative result is reported as access denied.
        error_ = fd_ == -1 ? dosErrorForPath(errno, path) : doserr::kAccessDenied;
        fd_ = -1;
        return false;
    }
    error_ = 0;
    size_ = static_cast<std::size_t>(st.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

void LineReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Nothing of the closed file is handed out afterwards.
    begin_ = end_ = scanEnd_ = 0;
    // The inline path hands out the bits of mask_ without looking at fd_, so a bit left here would
    // still yield a line.
    mask_ = 0;
    skip_ = dropLf_ = false;
}

// Moves the unread bytes to the front, which spoils views handed out earlier, then reads once
// behind them. Room must be left after the move: a read of zero bytes returns 0 and would pass for
// the end of the file.
void LineReader::refill() {
    if (eof_) return;
    if (begin_ > 0) {
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        ssize_t n = ::read(fd_, buf_ + end_, capacity_ - end_);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = dosErrorFromErrno(errno);
            failed_ = true;
            // Lets slowLine hand out what is still buffered as a last line and then stop.
            eof_ = true;
            return;
        }
        if (n == 0) {
            eof_ = true;
            return;
        }
        // A Ctrl-Z ends the text.
        if (void* z = std::memchr(buf_ + end_, 0x1A, static_cast<std::size_t>(n))) {
            end_ = static_cast<std::size_t>(static_cast<char*>(z) - buf_);
            eof_ = true;
            return;
        }
        end_ += static_cast<std::size_t>(n);
        return;
    }
}

bool LineReader::nextSlow(std::string_view& line) {
    bool got = slowLine(line);
    // The fast path scans afresh from here: the buffer may have moved.
    mask_ = 0;
    scanEnd_ = begin_;
    return got;
}

bool LineReader::slowLine(std::string_view& line) {
    if (fd_ < 0) return false;
    for (;;) {
        // With "A\r" at the end of one read and "\nB" in the next, the first call gives "A"; this
        // step then drops the LF, which would otherwise appear as an empty line before "B".
        if (dropLf_) {
            if (begin_ == end_ && !eof_) {
                refill();
                continue;
            }
            if (begin_ < end_ && buf_[begin_] == '\n') ++begin_;
            dropLf_ = false;
        }
        const char* start = buf_ + begin_;
        const char* stop = buf_ + end_;
        const char* q = findLineEnd(start, stop);
        if (q != stop) {
            begin_ = static_cast<std::size_t>(q + 1 - buf_);
            if (*q == '\r') {
                // Its LF, when the buffer ends here, may come with the next read.
                if (q + 1 == stop) dropLf_ = true;
                else if (q[1] == '\n') ++begin_;
            }
            if (skip_) {  // the end of an overlong line
                skip_ = false;
                continue;
            }
            line = std::string_view(start, static_cast<std::size_t>(q - start));
            return true;
        }
        std::size_t avail = end_ - begin_;
        if (eof_) {
            begin_ = end_;
            if (avail == 0 || skip_) {
                skip_ = false;
                return false;
            }
            line = std::string_view(start, avail);
            return true;
        }
        if (skip_) {
            begin_ = end_;  // nothing of an overlong line is kept
        } else if (begin_ == 0 && end_ == capacity_) {
            // A full buffer without a line end: hand out its first part, skip the rest.
            begin_ = end_;
            // With a 512-byte buffer, a 1300-byte line yields its first 512 bytes, and the next
            // call drops the other 788 before looking for a line.
            skip_ = true;
            line = std::string_view(start, avail);
            return true;
        }
        refill();
    }
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::create(const std::string& path) {
    abandon();
    error_ = target_.begin(path);
    return error_ == 0;
}

// Without a prepared target the bytes are dropped; seal then fails with the earlier error, or with
// kInvalidHandle when there was none.
void ReplacingFile::write(std::string_view bytes) {
    if (target_.fd() < 0) return;
    buf_.append(bytes);
    if (buf_.size() >= 1 << 16) flushBuffer();
}

void ReplacingFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

// Empties the buffer even after a failure, so it cannot grow without bound; the kept error makes
// seal fail later.
void ReplacingFile::flushBuffer() {
    if (!writeAll(target_.fd(), buf_.data(), buf_.size()) && error_ == 0) error_ = dosErrorFromErrno(errno, true);
    buf_.clear();
}

// Flushes before the target is sealed, so that the buffered tail is made durable too. Writing must
// be finished by then, since a second call returns at once without flushing.
bool ReplacingFile::seal() {
    if (sealed_) return true;
    if (target_.fd() < 0) {
        if (error_ == 0) error_ = doserr::kInvalidHandle;
        return false;
    }
    flushBuffer();
    if (error_ == 0) error_ = target_.seal();
    if (error_ != 0) {
        target_.abandon();
        return false;
    }
    sealed_ = true;
    return true;
}

bool ReplacingFile::commit() {
    if (!seal()) return false;
    // Cleared before the target commits, so that a later seal cannot report success for contents
    // already handed over.
    sealed_ = false;
    error_ = target_.commit();
    return error_ == 0;
}

void ReplacingFile::abandon() {
    sealed_ = false;
    target_.abandon();
    buf_.clear();
}

}  // namespace platform
