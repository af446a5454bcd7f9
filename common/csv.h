// Comma-separated values for other programs to read: fields quoted as RFC
// 4180 asks, numbers in full precision with a point, text in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A field as written: quoted when it holds a comma, a quote, a CR or a LF,
// with each quote doubled; also when it holds a semicolon or a tab or starts
// or ends with a blank, so that a reader that takes either separator or
// trims unquoted fields (px-import's among them) reads it back unchanged.
std::string csvField(std::string_view utf8);
// The shortest decimal text that reads back as the same double ("%.17g"
// class), a point as decimal separator; NaN, Inf and -Inf as R writes them.
std::string csvNumber(double v);

// One record, built field by field.
class CsvRecord {
public:
    // Text held in code page 437 (labels, names), converted to UTF-8.
    CsvRecord& text(std::string_view cp437);
    CsvRecord& number(double v);
    CsvRecord& whole(std::int64_t v);
    CsvRecord& empty();
    // The fields joined by commas, ended by CR LF.
    std::string line() const;

private:
    // Starts the next field: a comma after the first.
    std::string& next();

    std::string line_;  // the fields so far, joined
    bool started_ = false;
};

// Appends records to a file opened once. A file that was empty when opened
// gets the header before the first records, so runs can append to one file.
class CsvAppender {
public:
    CsvAppender() = default;
    CsvAppender(const CsvAppender&) = delete;
    CsvAppender& operator=(const CsvAppender&) = delete;
    ~CsvAppender();

    // Opens (creating) path for appending; false with the reason in error().
    bool open(const std::string& path, std::vector<std::string> header);
    const std::string& path() const { return path_; }
    // Whether the file opened is the one path names (whatever the spelling
    // that opened it).
    bool isFile(const std::string& path) const;
    // Writes the records whole, in one write; false with the reason in
    // error(), which stays set.
    bool append(const std::vector<CsvRecord>& records);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string header_;
    bool needHeader_ = false;
    std::string error_;
};

}  // namespace common
