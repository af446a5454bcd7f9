// Text files: lines read fast through one large buffer, and files written
// with CR LF that replace the old file only once written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/replacement.h"

namespace platform {

// Bit i set when p[i] (i < 64) ends a line: an LF, or a CR not followed by
// an LF. Reads p[0..64], one byte beyond the block.
inline std::uint64_t lineEndMask(const char* p) {
    std::uint64_t lf = 0, cr = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        lf |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << (16 * k);
        cr |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
        cr |= static_cast<std::uint64_t>(p[i] == '\r') << i;
    }
#endif
    std::uint64_t lfNext = (lf >> 1) | (static_cast<std::uint64_t>(p[64] == '\n') << 63);
    return lf | (cr & ~lfNext);
}

// Reads a text file line by line through one large buffer. A line ends at
// CR LF, LF or a lone CR; a Ctrl-Z byte ends the file. A line longer than the
// buffer is cut to the buffer's size and the rest of it skipped. Only regular
// files open: a FIFO, device or directory is refused without blocking.
class LineReader {
public:
    // The bytes this far before and after every line handed out may be read
    // (what they hold is unspecified), so that a line can be taken in whole
    // vector loads without a check at either end.
    static constexpr std::size_t kSlack = 64;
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
        // Fast path inline: the line ends are found 64 bytes at a time and
        // handed out one bit at a time, which costs far less per short line
        // than a search call. The last block of a buffer and every unusual
        // state go the slow way.
        if (!(skip_ | dropLf_)) {
            for (;;) {
                if (mask_ != 0) {
                    std::size_t q = scanEnd_ - 64 + static_cast<std::size_t>(__builtin_ctzll(mask_));
                    mask_ &= mask_ - 1;
                    const char* start = buf_ + begin_;
                    std::size_t len = q - begin_;
                    if (buf_[q] == '\n' && len > 0 && start[len - 1] == '\r') --len;
                    begin_ = q + 1;
                    line = std::string_view(start, len);
                    return true;
                }
                if (scanEnd_ + 65 > end_) break;
                mask_ = lineEndMask(buf_ + scanEnd_);
                scanEnd_ += 64;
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
    bool slowLine(std::string_view& line);
    void refill();
    int fd_ = -1;
    std::vector<char> store_;  // the buffer with the slack on either side
    char* buf_;
    std::size_t capacity_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skip_ = false;    // inside the rest of an overlong line
    bool dropLf_ = false;  // the last line ended in CR: an LF next belongs to it
    std::size_t scanEnd_ = 0;  // line ends before it and from begin_ on are in mask_
    std::uint64_t mask_ = 0;   // the line ends of the 64 bytes before scanEnd_
    int error_ = 0;
    std::size_t size_ = 0;
};

// A text file that replaces its target only when it was written whole, by
// the rules of Replacement: the replaced file keeps its mode, owner, group
// and links; a symbolic link keeps pointing to the new contents; a file
// without any write bit, or one the user may not write, is refused.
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
    // Writes everything out and makes it durable, to be put in place later
    // by commit (see Replacement::seal); false on any error.
    bool seal();
    // Throws the temporary away.
    void abandon();
    Replacement& replacement() { return target_; }
    // The old error code of the first failure (0 when none).
    int error() const { return error_; }

private:
    // Writes out what is buffered, keeping the first failure in error_.
    void flushBuffer();
    Replacement target_;
    bool sealed_ = false;
    std::string buf_;
    int error_ = 0;
};

}  // namespace platform
