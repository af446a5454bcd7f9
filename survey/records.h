// Raw data records and the labels list: reading rules shared by every
// analysis module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace survey {

// A record line is taken as at most this many characters.
constexpr std::size_t kMaxRecordLine = 255;

// Records as the entry module writes them: the values of variables 1 to n
// joined by single commas, each value at most 5 characters, at most 50
// values a record and 200 records a file. A written line must be one a
// reader takes whole.
constexpr std::size_t kMaxRecordValues = 50;
constexpr std::size_t kMaxValueLength = 5;
constexpr std::size_t kMaxEntryRecords = 200;  // MaxEntryRecords

// A value the entry module takes: 1 to 5 characters making an optionally
// negative decimal number (digits with at most one point). An empty value is
// refused, as the readers would take the next field for it; so is a longer
// one, which could only be cut into another number.
bool isEntryValue(std::string_view text);
// The record line of the values in variable order.
std::string recordLine(const std::vector<std::string>& values);

// The record lines of one pass of the entry module, at most MaxEntryRecords.
class RecordLines {
public:
    enum class Refused { No, Full, TooLong };
    // Appends the record line of the values; refused when the list is full
    // or when a reader would not take the line whole (over 255 characters).
    Refused add(const std::vector<std::string>& values);
    std::size_t count() const { return lines_.size(); }
    bool full() const { return lines_.size() >= kMaxEntryRecords; }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // Writes the raw data file; 0 or the old error code (see writeSurveyFile).
    int write(std::string_view dosName) const;

private:
    std::vector<std::string> lines_;
};

// Calls field(number, text) for each field of a record line in order
// (numbers from 1) and returns the number of fields. Fields are separated by
// a blank, a comma or a semicolon, and an ampersand ends the field it stands
// in; one separator ends a field and the blanks after it are skipped, so a
// blank before a comma makes the comma the first character of the next field.
// A line with nothing but blanks has no fields; a line ending in a comma or
// semicolon ends with one more field, which reads 0. Stops early when field returns false.
template <class F>
int splitRecord(std::string_view line, F&& field);

// A field as a signed 16-bit integer: leading blanks, an optional sign and
// digits only; anything else reads 0. Outside -32768..32767 it saturates.
std::int16_t fieldAsIntSlow(std::string_view text);
inline std::int16_t fieldAsInt(std::string_view text) {
    // Most fields are one or two plain digits.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return static_cast<std::int16_t>(text[0] - '0');
    if (text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9')
        return static_cast<std::int16_t>((text[0] - '0') * 10 + (text[1] - '0'));
    return fieldAsIntSlow(text);
}
// A field as a real: leading blanks, then an optionally signed decimal
// number (digits, an optional point and fraction, an optional exponent);
// anything else reads 0.
double fieldAsReal(std::string_view text);

// A weight field: the real it holds when that is a positive number, else 0
// (not a number, no field, 0 or below all mean the case does not count).
double fieldAsWeightSlow(std::string_view text);
inline double fieldAsWeight(std::string_view text) {
    // Most weights are plain decimals: their digits as a whole number over a
    // power of ten, both exact, divide to the correctly rounded value that
    // the full parse gives.
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
                                       1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    int count = 0, decimals = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return fieldAsWeightSlow(text);
        }
    }
    if (count == 0 || count > 15) return fieldAsWeightSlow(text);
    return static_cast<double>(digits) / kTens[decimals < 0 ? 0 : decimals];
}

// ---- implementation of the splitter (hot path: inline) ----

namespace detail {
struct SeparatorTable {
    bool is[256] = {};
    constexpr SeparatorTable() {
        for (unsigned char c : {' ', ',', ';', '&'}) is[c] = true;
    }
};
inline constexpr SeparatorTable kSeparators{};
inline bool isSeparator(char c) { return kSeparators.is[static_cast<unsigned char>(c)]; }
}  // namespace detail

template <class F>
int splitRecord(std::string_view line, F&& field) {
    if (line.size() > kMaxRecordLine) line = line.substr(0, kMaxRecordLine);
    // The line behaves as if ",&" were appended; the walk below reproduces
    // the removal steps without building that string.
    std::size_t i = 0, n = line.size();
    int count = 0;
    while (i < n && line[i] == ' ') ++i;
    if (i == n) return 0;
    for (;;) {
        // The field starts at i and is at least one character long; it ends at
        // the first separator from its second character on.
        std::size_t start = i;
        std::size_t j = i + 1;
        while (j < n && !detail::isSeparator(line[j])) ++j;
        ++count;
        if (j >= n) {
            // Ended by the appended comma: what is left is the ampersand alone.
            field(count, line.substr(start, n - start));
            return count;
        }
        if (!field(count, line.substr(start, j - start))) return count;
        i = j + 1;  // the separator goes with the field
        while (i < n && line[i] == ' ') ++i;
        if (i == n) {
            // Only the marker ",&" is left: its comma becomes one more field,
            // the separator that ended the line standing alone, which reads 0.
            if (line[j] == ' ') return count;
            ++count;
            field(count, std::string_view(","));
            return count;
        }
    }
}

}  // namespace survey
