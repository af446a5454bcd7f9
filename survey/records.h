// Raw data records and the labels list: reading rules shared by every
// analysis module.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_weights.h"
#include "platform/files/textfile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Picks the fields numbered want[0..N) out of record lines: each as
// splitRecord hands it out, or empty when the record has no such field (a
// number of 0 asks for none). The hot loop of every analysis: the first
// fields are walked a character at a time, and a field farther on is found
// by a bit mask of the separators before it, so that a weight at the end of
// a long record costs little more than the first field.
template <std::size_t N>
class FieldPicker {
public:
    explicit FieldPicker(const std::array<int, N>& want);
    // False when the line has no fields at all (nothing but blanks).
    bool pick(std::string_view line, std::array<std::string_view, N>& out) const;
    // The same for a line with platform::LineReader::kSlack readable bytes on
    // either side, as every line a LineReader hands out: a short plain line is
    // then taken whole in a few vector loads, with no check at its ends. The
    // fields of a line shaped as the last plain one (the same length and
    // separators) are where they were in that one, known before the line is
    // even looked at, which keeps the work on a file of like records short.
    [[gnu::always_inline]] bool pickInBuffer(std::string_view line, std::array<std::string_view, N>& out);

private:
    bool walk(std::string_view line, std::array<std::string_view, N>& out) const;
    // The last plain line taken whole: its separators, length and fields.
    struct Shape {
        std::uint64_t seps = ~std::uint64_t{0};  // no plain line has this
        std::size_t size = 0;
        std::array<std::uint8_t, N> at{}, length{};
    };
    Shape last_;

    std::array<int, N> want_;
    int near_ = 0;              // the fields up to this one are walked
    int far_ = 0;               // the last one wanted, when beyond near_
    std::size_t farIndex_ = 0;  // its index in want_
};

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
namespace detail {
inline constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
inline bool shortDecimal(std::string_view text, std::uint64_t& digits, int& decimals);
}  // namespace detail
inline double fieldAsWeight(std::string_view text) {
    // Most weights are plain decimals: their digits as a whole number over a
    // power of ten, both exact, divide to the correctly rounded value that
    // the full parse gives.
    std::uint64_t digits = 0;
    int decimals = 0;
    if (text.size() - 1 < 8) {
        if (detail::shortDecimal(text, digits, decimals)) return static_cast<double>(digits) / detail::kTens[decimals];
        return fieldAsWeightSlow(text);
    }
    int count = 0;
    decimals = -1;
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
    return static_cast<double>(digits) / detail::kTens[decimals < 0 ? 0 : decimals];
}

// Reads the weight fields of a file into case weights. Most surveys give
// many cases the same weight (one for each weighting class), so the values
// and classes of recent short texts are kept and each distinct text is read
// only once in a while.
class WeightReader {
public:
    // The weight the text holds, as fieldAsWeight reads it.
    double read(std::string_view text) { return seen(text).value; }
    // Appends the case's weight to weights; false, with nothing appended,
    // when it is not a positive number and the case is dropped.
    bool add(std::string_view text, common::CaseWeights& weights);

private:
    static constexpr int kUnknown = -2;
    struct Seen {
        std::uint64_t text = 0;
        std::size_t size = 0;  // 0: nothing seen
        double value = 0;
        int cls = kUnknown;    // in the weights being read
    };
    Seen& seen(std::string_view text);
    Seen long_;  // a text of over 8 characters, read each time
    Seen seen_[256];
};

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

// The 1 to 8 characters of text in a word, the first one in the lowest byte
// and 0 above the last; reads only the text.
inline std::uint64_t shortText(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return a | (static_cast<std::uint64_t>(b) << (8 * (n - 4)));
    }
    if (n >= 2) {
        std::uint16_t a, b;
        std::memcpy(&a, p, 2);
        std::memcpy(&b, p + n - 2, 2);
        return a | (static_cast<std::uint64_t>(b) << (8 * (n - 2)));
    }
    return static_cast<unsigned char>(p[0]);
}

// A text of 1 to 8 characters that is digits with at most one point (and at
// least one digit) as its digits read as a whole number and the number of
// them after the point; false for any other text. A word at a time, as the
// weight field is read for every record.
inline bool shortDecimal(std::string_view text, std::uint64_t& digits, int& decimals) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kZeros = 0x30 * kOnes, kHigh = 0xF0 * kOnes;
    const std::size_t n = text.size();
    std::uint64_t x = shortText(text);
    // Eight characters, the text last, '0's before it.
    if (n < 8) x = (x << (8 * (8 - n))) | (kZeros >> (8 * n));
    const std::uint64_t d = x ^ ('.' * kOnes);
    const std::uint64_t points = (d - kOnes) & ~d & (0x80 * kOnes);  // the lowest one is exact
    decimals = 0;
    if (points != 0) {
        if (n == 1) return false;
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(points)) / 8;
        decimals = static_cast<int>(7 - at);
        // The characters before the point move up into its place; a '0' comes in first.
        const std::uint64_t before = (std::uint64_t{1} << (8 * at)) - 1;
        x = ((x & before) << 8) | (x & ~before & ~(std::uint64_t{0xFF} << (8 * at))) | 0x30;
    }
    // Digits only: a high half of 3 in every byte, and no low half above 9.
    if ((x & kHigh) != kZeros || ((x + 6 * kOnes) & kHigh) != kZeros) return false;
    std::uint64_t v = x - kZeros;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    digits = (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
    return true;
}

// The number of bits set, without relying on an instruction for it.
inline int bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555;
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((x * 0x0101010101010101) >> 56);
}

// Lines up to this long are taken whole by plainFields.
inline constexpr std::size_t kWholeLine = 64;

// Bit i set when p[i] (i < 64) is a separator (seps) or a blank (blanks),
// for the first n of them (1 to 64); reads 32 or 64 bytes from p.
inline void lineMasks(const char* p, std::size_t n, std::uint64_t& seps, std::uint64_t& blanks) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), semicolon = _mm_set1_epi8(';'), amp = _mm_set1_epi8('&'),
                  blank = _mm_set1_epi8(' ');
    seps = blanks = 0;
    const int blocks = n > 32 ? 4 : 2;
    for (int k = 0; k < blocks; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i sp = _mm_cmpeq_epi8(v, blank);
        const __m128i sep = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, semicolon)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, amp), sp));
        seps |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(sep))) << (16 * k);
        blanks |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(sp))) << (16 * k);
    }
    const std::uint64_t inLine = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    seps &= inLine;
    blanks &= inLine;
#else
    seps = blanks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        seps |= static_cast<std::uint64_t>(isSeparator(p[i])) << i;
        blanks |= static_cast<std::uint64_t>(p[i] == ' ') << i;
    }
#endif
}

// A record line of n characters (1 to 64) with these masks is plain: no
// blanks, no doubled separators and a field at either end, so that every
// separator ends one field and the next starts right after it.
inline bool isPlain(std::uint64_t seps, std::uint64_t blanks, std::size_t n) {
    return (blanks | (seps & ((seps >> 1) | 1)) | (seps >> (n - 1))) == 0;
}

// The fields numbered want[i] (from 1; 0 for none) of a plain line with
// these separators; empty where the line has no such field.
template <std::size_t N>
inline void plainFields(std::string_view line, std::uint64_t seps, const std::array<int, N>& want,
                        std::array<std::string_view, N>& out) {
    const std::size_t n = line.size();
    const int fields = bitCount(seps) + 1;
    for (std::size_t i = 0; i < N; ++i) {
        const int w = want[i];
        out[i] = {};
        if (w <= 0 || w > fields) continue;
        std::uint64_t s = seps;
        std::size_t start = 0, end = n;
        if (fields - w < w) {
            // Nearer the end: the separators after it go from the top.
            for (int k = fields; k > w; --k) {
                end = static_cast<std::size_t>(63 - __builtin_clzll(s));
                s &= ~(std::uint64_t{1} << end);
            }
            start = s != 0 ? static_cast<std::size_t>(64 - __builtin_clzll(s)) : 0;
        } else {
            for (int k = 1; k < w; ++k) {
                start = static_cast<std::size_t>(__builtin_ctzll(s)) + 1;
                s &= s - 1;
            }
            if (s != 0) end = static_cast<std::size_t>(__builtin_ctzll(s));
        }
        out[i] = std::string_view(line.data() + start, end - start);
    }
}

// Field number skip (from 0) of the rest of a record line that starts with
// a field, when the rest is plain and has slack after it; empty when it has
// fewer fields. False for any other rest.
inline bool plainField(std::string_view rest, int skip, std::string_view& field) {
    const std::size_t n = rest.size();
    if (n - 1 >= kWholeLine) return false;
    std::uint64_t seps, blanks;
    lineMasks(rest.data(), n, seps, blanks);
    if (!isPlain(seps, blanks, n)) return false;
    std::array<std::string_view, 1> out;
    plainFields<1>(rest, seps, {skip + 1}, out);
    field = out[0];
    return true;
}

// The fields of a record line one after the other, by splitRecord's rules,
// with the rest of the line at hand between them (which the callback form,
// a little faster for the first fields, does not give).
class FieldWalk {
public:
    explicit FieldWalk(std::string_view line) : line_(line.data(), std::min(line.size(), kMaxRecordLine)) {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
        state_ = at_ < line_.size() ? State::InLine : State::Done;
    }
    // The next field, at least one character long; false when none is left.
    bool next(std::string_view& field) {
        const std::size_t n = line_.size();
        if (state_ != State::InLine) {
            if (state_ == State::Done) return false;
            // Only the marker ",&" is left: its comma becomes one more field,
            // the separator that ended the line standing alone, which reads 0.
            state_ = State::Done;
            field = ",";
            return true;
        }
        // The field ends at the first separator from its second character on.
        std::size_t j = at_ + 1;
        while (j < n && !isSeparator(line_[j])) ++j;
        field = std::string_view(line_.data() + at_, j - at_);
        if (j == n) {
            // Ended by the appended comma: what is left is the ampersand alone.
            state_ = State::Done;
            return true;
        }
        at_ = j + 1;  // the separator goes with the field
        while (at_ < n && line_[at_] == ' ') ++at_;
        if (at_ == n) state_ = line_[j] == ' ' ? State::Done : State::Closing;
        return true;
    }
    // The line from the next field on, while that starts within the line.
    bool restInLine(std::string_view& rest) const {
        rest = std::string_view(line_.data() + at_, line_.size() - at_);
        return state_ == State::InLine;
    }

private:
    enum class State : unsigned char { InLine, Closing, Done };
    std::string_view line_;
    std::size_t at_ = 0;
    State state_;
};
}  // namespace detail

inline WeightReader::Seen& WeightReader::seen(std::string_view text) {
    if (text.size() - 1 >= 8) {
        long_ = {0, 0, fieldAsWeight(text), kUnknown};
        return long_;
    }
    const std::uint64_t x = detail::shortText(text);
    Seen& s = seen_[(x * 0x9E3779B97F4A7C15) >> 56];
    if (s.text != x || s.size != text.size()) s = {x, text.size(), fieldAsWeight(text), kUnknown};
    return s;
}

inline bool WeightReader::add(std::string_view text, common::CaseWeights& weights) {
    Seen& s = seen(text);
    if (!(s.value > 0)) return false;
    if (s.cls == kUnknown) s.cls = weights.classOf(s.value);
    weights.add(s.value, s.cls);
    return true;
}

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

template <std::size_t N>
FieldPicker<N>::FieldPicker(const std::array<int, N>& want) : want_(want) {
    for (std::size_t i = 0; i < N; ++i)
        if (want_[i] > far_) {
            far_ = want_[i];
            farIndex_ = i;
        }
    for (std::size_t i = 0; i < N; ++i)
        if (i != farIndex_) near_ = std::max(near_, want_[i]);
}

template <std::size_t N>
inline bool FieldPicker<N>::pickInBuffer(std::string_view line, std::array<std::string_view, N>& out) {
    const std::size_t n = line.size();
    if (n - 1 < detail::kWholeLine) {
        std::uint64_t seps, blanks;
        detail::lineMasks(line.data(), n, seps, blanks);
        if (seps == last_.seps && n == last_.size && blanks == 0) {
            for (std::size_t i = 0; i < N; ++i) out[i] = std::string_view(line.data() + last_.at[i], last_.length[i]);
            return true;
        }
        if (detail::isPlain(seps, blanks, n)) {
            detail::plainFields(line, seps, want_, out);
            last_.seps = seps;
            last_.size = n;
            for (std::size_t i = 0; i < N; ++i) {
                last_.at[i] = static_cast<std::uint8_t>(out[i].empty() ? 0 : out[i].data() - line.data());
                last_.length[i] = static_cast<std::uint8_t>(out[i].size());
            }
            return true;
        }
    }
    return walk(line, out);
}

template <std::size_t N>
bool FieldPicker<N>::pick(std::string_view line, std::array<std::string_view, N>& out) const {
    constexpr std::size_t kSlack = platform::LineReader::kSlack;
    // A copy (of as much as is read) with the slack the vector loads read,
    // its fields then moved back onto the line.
    char padded[kSlack + kMaxRecordLine + kSlack] = {};
    const std::size_t n = std::min(line.size(), kMaxRecordLine);
    std::memcpy(padded + kSlack, line.data(), n);
    const std::string_view copy(padded + kSlack, n);
    FieldPicker fresh(want_);
    const bool any = fresh.pickInBuffer(copy, out);
    for (std::string_view& f : out)
        if (f.data() >= copy.data() && f.data() <= copy.data() + copy.size())
            f = std::string_view(line.data() + (f.data() - copy.data()), f.size());
    return any;
}

template <std::size_t N>
bool FieldPicker<N>::walk(std::string_view line, std::array<std::string_view, N>& out) const {
    // Fields at most this many ahead cost less walked than masked.
    constexpr int kWalked = 3;
    out = {};
    detail::FieldWalk walk(line);
    std::string_view text, rest;
    if (!walk.restInLine(rest)) return false;
    int number = 0;  // of text
    while (number < near_ && walk.next(text)) {
        ++number;
        for (std::size_t i = 0; i < N; ++i)
            if (number == want_[i]) out[i] = text;
    }
    if (far_ <= number) return true;
    if (far_ - number > kWalked && walk.restInLine(rest) &&
        detail::plainField(rest, far_ - number - 1, out[farIndex_]))
        return true;
    while (number < far_ && walk.next(text)) ++number;
    if (number == far_) out[farIndex_] = text;
    return true;
}

}  // namespace survey
