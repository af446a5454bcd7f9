// PX-CASES' computation: which records a selection takes, and the pass that
// copies them into the sub-file. No screen here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/textfile.h"

namespace cases {

struct Selection {
    int field = 1;               // the chosen variable's number
    std::int16_t missing = 0;    // its missing-value code
    bool includeMissing = false;
    double minimum = 0;
    double maximum = 0;
    bool include = true;         // false: the range rejects
};

// Whether a record whose field holds v (nullopt: the record has no such
// field) goes into the sub-file. The integer is compared with the reals, so
// a minimum of 1.5 takes values from 2 up.
bool selects(const Selection& s, std::optional<std::int16_t> v);

// The value of the selection's field in a record line, or nullopt when the
// line has no such field.
std::optional<std::int16_t> fieldValue(std::string_view line, int field);

// A typed minimum or maximum: blanks around an optionally signed decimal
// number with an optional exponent; nullopt for anything else, and for a
// number too large for a real.
std::optional<double> parseLimit(std::string_view typed);

struct CopyResult {
    std::int64_t records = 0;  // lines read that hold a record
    std::int64_t written = 0;
    bool readFailed = false;
    bool lineTooLong = false;  // a line the reader had to cut: nothing may be copied
};

// Copies every selected record line of in, unchanged and whole, to out in
// its order. A blank line is no record (as in the other modules) and is not
// copied. afterRecord() is called once per record. The reader cuts a line
// that fills its buffer (bufferSize), and a cut record must not be copied
// as if whole: the pass stops with lineTooLong.
template <class AfterRecord>
CopyResult copySelected(platform::LineReader& in, std::size_t bufferSize, platform::ReplacingFile& out,
                        const Selection& s, AfterRecord&& afterRecord) {
    CopyResult r;
    std::string_view line;
    while (in.next(line)) {
        if (line.size() >= bufferSize) {
            r.lineTooLong = true;
            return r;
        }
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        if (selects(s, fieldValue(line, s.field))) {
            out.writeLine(line);
            ++r.written;
        }
        ++r.records;
        afterRecord();
    }
    r.readFailed = in.failed();
    return r;
}

}  // namespace cases
