// DOS-style file names on Linux, text files with CR LF, and replacing a file
// only once its new contents are written whole.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Drives A: to E: stand for the current directory unless DOS_DRIVES maps
// them, e.g. DOS_DRIVES="A=/media/floppy;C=/home/me/surveys".
constexpr const char* kDriveMapVariable = "DOS_DRIVES";
// Replaces the map read from the environment (tests).
void setDriveMap(std::string_view map);

// The Linux path for a name being opened for reading: drive mapped,
// backslashes as separators, each part matched without regard to case.
// nullopt when the drive is not one of A: to E: or the name is empty.
std::optional<std::string> pathForReading(std::string_view dosName);
// The same for a file to be created: the directories are matched without
// regard to case, the last part is used as given.
std::optional<std::string> pathForCreating(std::string_view dosName);

// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

// Reads a text file line by line through one large buffer. Accepts CR LF and
// LF; a Ctrl-Z byte ends the file. A line longer than the buffer is cut to
// the buffer's size and the rest of it skipped.
class LineReader {
public:
    explicit LineReader(std::size_t bufferSize = 1 << 20);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The next line without its line end; false at end of file or on a read error.
    bool next(std::string_view& line) {
        // Fast path inline: a whole line already in the buffer.
        if (!skip_ && begin_ < end_) {
            const char* start = buf_.data() + begin_;
            if (const void* nl = std::memchr(start, '\n', end_ - begin_)) {
                std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                begin_ += len + 1;
                if (len > 0 && start[len - 1] == '\r') --len;
                line = std::string_view(start, len);
                return true;
            }
        }
        return nextSlow(line);
    }
    // Size of the open file in bytes (0 when unknown).
    std::size_t fileSize() const { return size_; }
    // Set when reading stopped because of an error rather than the end.
    bool failed() const { return failed_; }

private:
    bool nextSlow(std::string_view& line);
    bool refill();
    int fd_ = -1;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skip_ = false;
    std::size_t size_ = 0;
};

// A text file written through a temporary file in the same directory and
// renamed over the target only when it was written whole.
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

private:
    bool flushBuffer();
    int fd_ = -1;
    std::string path_, temp_;
    std::string buf_;
    bool ok_ = true;
};

}  // namespace platform
