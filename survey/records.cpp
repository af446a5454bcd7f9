/*
 * Reads single fields as numbers and builds the record lines to be written. The readers report no
 * errors: text that is not a number becomes 0. In the other direction, recordLine() joins values
 * without checking them, and RecordLines::add() checks only the count and the line's length, so
 * callers test values with isEntryValue() first.
 */
#include "common/typed.h"
#include "survey/records.h"
#include "survey/writer.h"

namespace survey {

std::int16_t fieldAsIntSlow(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == t.size()) return 0;
    long v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c < '0' || c > '9') return 0;
        // Later digits are no longer added but are still checked, so 123456789 stops at 123456 and
        // saturates, while 123456x reads 0.
        if (v < 100000) v = v * 10 + (c - '0');  // enough to know it saturates
    }
    if (neg) v = -v;
    if (v < -32768) return -32768;
    if (v > 32767) return 32767;
    return static_cast<std::int16_t>(v);
}

double fieldAsReal(std::string_view t) {
    // The typed-number grammar, except that a field may not end in blanks.
    if (!t.empty() && t.back() == ' ') return 0;
    return common::parseReal(t).value_or(0);
}

double fieldAsWeightSlow(std::string_view t) {
    if (t.empty() || t.back() == ' ') return 0;
    const double w = common::parseReal(t).value_or(0);
    return w > 0 ? w : 0;
}

bool isEntryValue(std::string_view t) {
    if (t.empty() || t.size() > kMaxValueLength) return false;
    std::size_t i = t[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && points == 0) ++points;
        else return false;
    }
    // Refuses a lone minus or point, while -.5 passes.
    return digits > 0;
}

std::string recordLine(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += values[i];
    }
    return line;
}

RecordLines::Refused RecordLines::add(const std::vector<std::string>& values) {
    if (full()) return Refused::Full;
    std::string line = recordLine(values);
    // Even 50 legal values can be too long: 50 times 5 characters and 49 commas make 299.
    if (line.size() > kMaxRecordLine) return Refused::TooLong;
    lines_.push_back(std::move(line));
    return Refused::No;
}

int RecordLines::write(std::string_view dosName) const { return writeSurveyFile(dosName, lines_); }

}  // namespace survey
