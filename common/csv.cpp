/*
 * Builds CSV records in memory and appends them to a file held open by descriptor. A record grows
 * one field at a time, with text converted to UTF-8 before it is quoted. The appender must be
 * opened first; each append then joins the finished lines, preceded by the header if it is still
 * due, and hands them over as one block.
 */
#include "common/csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/files/cp437.h"
#include "platform/files/fdio.h"
#include "platform/files/output_file.h"

namespace common {

std::string csvField(std::string_view s) {
    const bool padded = !s.empty() && (s.front() == ' ' || s.back() == ' ');
    if (!padded && s.find_first_of(",\";\t\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string csvNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    // The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308.
    // to_chars writes no terminating zero, so r.ptr marks the end.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string& CsvRecord::next() {
    // A flag rather than a test for an empty line_, since the first field may itself be empty:
    // empty() then whole(5) must give ",5".
    if (started_) line_ += ',';
    started_ = true;
    return line_;
}

CsvRecord& CsvRecord::text(std::string_view cp437) {
    next() += csvField(platform::cp437ToUtf8(cp437));
    return *this;
}
CsvRecord& CsvRecord::number(double v) {
    next() += csvNumber(v);
    return *this;
}
CsvRecord& CsvRecord::whole(std::int64_t v) {
    next() += std::to_string(v);
    return *this;
}
CsvRecord& CsvRecord::empty() {
    next();
    return *this;
}

std::string CsvRecord::line() const { return line_ + "\r\n"; }

CsvAppender::~CsvAppender() {
    if (fd_ >= 0) ::close(fd_);
}

bool CsvAppender::open(const std::string& path, std::vector<std::string> header) {
    path_ = path;
    CsvRecord h;
    for (const auto& name : header) h.text(name);
    header_ = h.line();
    // By the rules of every output: an existing file in any case is that
    // file, and no link another user planted is followed.
    platform::OutputRefusal refusal;
    fd_ = platform::openToAppend(path, &refusal);
    if (fd_ < 0) {
        error_ = refusal.kind != platform::OutputRefusal::kNone ? platform::refusalText(refusal) : std::strerror(errno);
        return false;
    }
    // A pipe reports no size either: it gets the header once, too.
    struct stat st {};
    needHeader_ = ::fstat(fd_, &st) != 0 || st.st_size == 0;
    return true;
}

bool CsvAppender::isFile(const std::string& path) const {
    struct stat mine {}, other {};
    // Device and inode together identify a file, so a relative path or a hard link matches too.
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

bool CsvAppender::append(const std::vector<CsvRecord>& records) {
    // After one failed write error_ stays set, so every later append is refused.
    if (fd_ < 0 || failed()) return false;
    std::string text = needHeader_ ? header_ : std::string();
    for (const auto& r : records) text += r.line();
    if (!platform::writeAll(fd_, text.data(), text.size())) {
        error_ = std::strerror(errno);
        return false;
    }
    // Cleared only once the write has succeeded; an append of no records still writes a header
    // that is due.
    needHeader_ = false;
    return true;
}

}  // namespace common
