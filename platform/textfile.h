// Text files: lines read fast through one large buffer, and files written
// with CR LF that replace the old file only once written whole.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/replacement.h"

namespace platform {

// The first CR or LF in [p, end), or end.
inline const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    // Data lines are short: one 16-byte step usually finds the end, where
    // two memchr calls would each pay their setup.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (m != 0) return p + __builtin_ctz(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

// Reads a text file line by line through one large buffer. A line ends at
// CR LF, LF or a lone CR; a Ctrl-Z byte ends the file. A line longer than the
// buffer is cut to the buffer's size and the rest of it skipped. Only regular
// files open: a FIFO, device or directory is refused without blocking.
class LineReader {
public:
    explicit LineReader(std::size_t bufferSize = 1 << 20);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The old error code of the last failed open or read (0 when none).
    int error() const { return error_; }
    // The next line without its line end, valid until the next call; false
    // at end of file or on a read error.
    bool next(std::string_view& line) {
        // Fast path inline: a whole line already in the buffer.
        if (!(skip_ | dropLf_) && begin_ < end_) {
            const char* start = buf_.data() + begin_;
            const char* stop = buf_.data() + end_;
            const char* q = findLineEnd(start, stop);
            if (q != stop) {
                line = std::string_view(start, static_cast<std::size_t>(q - start));
                if (*q == '\r') {
                    if (q + 1 == stop) dropLf_ = true;  // its LF may come with the next read
                    else if (q[1] == '\n') ++q;
                }
                begin_ = static_cast<std::size_t>(q + 1 - buf_.data());
                return true;
            }
        }
        return nextSlow(line);
    }
    // Size of the open file in bytes.
    std::size_t fileSize() const { return size_; }
    // Set when reading stopped because of an error rather than the end.
    bool failed() const { return failed_; }

private:
    bool nextSlow(std::string_view& line);
    void refill();
    int fd_ = -1;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skip_ = false;    // inside the rest of an overlong line
    bool dropLf_ = false;  // the last line ended in CR: an LF next belongs to it
    int error_ = 0;
    std::size_t size_ = 0;
};

// A text file written through a temporary file in the same directory and
// renamed over the target only when it was written whole. The replaced file
// keeps its mode, owner and group; a symbolic link keeps pointing to the new
// contents; a file without any write bit, or one the user may not write, is
// refused.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool create(const std::string& path);
    // Appends text and a CR LF line end.
    void writeLine(std::string_view text);
    void write(std::string_view bytes);
    // Writes everything out and renames; false (old file untouched) on any error.
    bool commit();
    // Throws the temporary away.
    void abandon();
    // The old error code of the first failure (0 when none).
    int error() const { return error_; }

private:
    bool flushBuffer();
    Replacement target_;
    std::string buf_;
    int error_ = 0;
};

}  // namespace platform
