// Splitting raw data record lines into fields and converting the fields.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "survey/conventions.h"
#include "survey/records.h"

namespace {

// These tests pin down how a record line is split and how a field becomes a number. The splitter
// hands each field to a callback with its number, counted from 1, and returns how many it handed
// over; this helper gathers the texts and checks both numbers on the way. Tables of lines fix the
// separator rules and the 255 character limit, and a sweep over every short line checks the same
// rules by position. The conversions are then tested alone, since a field that is not a number
// counts as 0 rather than as an error.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> out;
    int count = survey::splitRecord(line, [&](int number, std::string_view text) {
        EXPECT_EQ(number, static_cast<int>(out.size()) + 1);
        out.emplace_back(text);
        return true;
    });
    EXPECT_EQ(count, static_cast<int>(out.size())) << '"' << line << '"';
    return out;
}

std::vector<int> intsOf(std::string_view line) {
    std::vector<int> v;
    for (const auto& f : fieldsOf(line)) v.push_back(survey::fieldAsInt(f));
    return v;
}

TEST(SplitRecord, FieldValues) {
    struct Case {
        const char* line;
        std::vector<int> values;
    };
    // A field ends at the first separator after its first character; that one separator is used
    // up, blanks after it are skipped, and the next character starts a field whatever it is. So in
    // "1;;;2" the first semicolon ends "1", the second is a field of its own, the third ends that,
    // and the values are 1, 0, 2. In "1 ,2" the blank is the separator, so the second field is
    // ",2", which converts to 0.
    const std::vector<Case> cases = {
        {"1,2,3", {1, 2, 3}},
        {"1, 2;3", {1, 2, 3}},
        {"1 2 3", {1, 2, 3}},
        {"1 ,2", {1, 0}},  // the comma starts the second field
        {"1 ;2", {1, 0}},
        {"1,x,3", {1, 0, 3}},
        {"1,,2", {1, 0}},
        {"1;;;2", {1, 0, 2}},
        {"1,   2", {1, 2}},
        {"   1,2", {1, 2}},
        {"12 345,-6;+7", {12, 345, -6, 7}},
        {"2.5", {0}},
        {"1&2", {1, 2}},  // an ampersand ends its field
        {"1&&2", {1, 0}},
        {"&", {0}},
        {"5", {5}},
        {"", {}},
        {"     ", {}},
        {"1,2   ", {1, 2}},  // trailing blanks add no field
        {"1 ", {1}},
        {"1,2,", {1, 2, 0}},  // a closing separator gives one last field, 0
        {"1,2;", {1, 2, 0}},
        {"1,2&", {1, 2, 0}},
        {"1,2,   ", {1, 2, 0}},
        {"1,2 ,", {1, 2, 0}},
        {",", {0}},
        {"  ;  ", {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(intsOf(c.line), c.values) << '"' << c.line << '"';
}

TEST(SplitRecord, FieldTexts) {
    EXPECT_EQ(fieldsOf("10, 20;30"), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(fieldsOf("1 ,2"), (std::vector<std::string>{"1", ",2"}));
    EXPECT_EQ(fieldsOf("ab&cd ef"), (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(fieldsOf("1;;;2"), (std::vector<std::string>{"1", ";", "2"}));
    // The field after a closing separator is that separator standing alone.
    for (std::string line : {"1,2,", "1,2;", "1,2&", "1,2,  "}) {
        auto f = fieldsOf(line);
        // These stop the test on a mismatch because the next lines index into the vector and the
        // string.
        ASSERT_EQ(f.size(), 3u) << line;
        ASSERT_EQ(f[2].size(), 1u) << line;
        EXPECT_NE(std::string(",;&").find(f[2][0]), std::string::npos) << line;
    }
}

TEST(SplitRecord, LinesAreTakenAsAtMost255Characters) {
    std::string ones;
    for (int i = 0; i < 126; ++i) ones += "1,";  // 252 characters, 126 fields
    struct Case {
        std::string line;
        std::size_t fields;
        std::string last;
    };
    // The prefix leaves three characters before the limit. With "1234" the line is 256 long and
    // its last field loses the 4; with "1   7" the cut falls after the second blank, so the 7 is
    // gone and the blanks left over add no field.
    const std::vector<Case> cases = {
        {ones + "12", 127, "12"},                 // 254
        {ones + "123", 127, "123"},               // 255
        {ones + "1234", 127, "123"},              // 256: the straddling field is cut
        {ones + "123,9,9,9", 127, "123"},         // nothing past 255 is seen
        {ones + "1,", 128, ","},                  // 254, ends in a separator
        {ones + "1, ", 128, ","},                 // 255
        {ones + "1,  ", 128, ","},                // 256
        {ones + "1  ", 127, "1"},                 // 255, trailing blanks
        {ones + "1   7", 127, "1"},               // the 7 is beyond the cut
        {std::string(255, ' ') + "5", 0, ""},     // all blanks once cut
        {std::string(254, ' ') + "56", 1, "5"},
        {std::string(300, '9'), 1, std::string(255, '9')},
    };
    for (const auto& c : cases) {
        auto f = fieldsOf(c.line);
        ASSERT_EQ(f.size(), c.fields) << "length " << c.line.size();
        // An all-blank line has no fields, and back() on an empty vector is undefined.
        if (!f.empty()) {
            EXPECT_EQ(f.back(), c.last) << "length " << c.line.size();
        }
    }
    // The field is still 255 digits long, so the conversion has to clamp instead of overflowing.
    EXPECT_EQ(survey::fieldAsInt(fieldsOf(std::string(300, '9'))[0]), 32767);
}

// Returning false ends the split, and the field that got the false is still counted: the second
// call returns false, so the result is 2.
TEST(SplitRecord, StopsWhenTheCallerHasWhatItNeeds) {
    std::vector<std::string> seen;
    int n = survey::splitRecord("1,2,3,4", [&](int, std::string_view t) {
        seen.emplace_back(t);
        return seen.size() < 2;
    });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

// A blank separates fields like the other three, but it alone never starts a field and never
// leaves an extra one at the end of a line.
bool isSep(char c) { return c == ' ' || c == ',' || c == ';' || c == '&'; }

// Every short line over the characters that matter ends, and its fields lie
// in the line in order, each one separator (and blanks) after the last.
TEST(SplitRecord, EveryShortLineTerminatesAndSplitsSensibly) {
    const std::string alphabet = "1 ,;&x";
    std::vector<std::string> lines = {""};
    // Grows the lines one length at a time: from and to frame the lines of the previous length,
    // and each is extended by every character of the alphabet. The end is taken before the loop
    // because the new lines go into the same vector.
    for (std::size_t from = 0, len = 1; len <= 4; ++len) {
        std::size_t to = lines.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet) lines.push_back(lines[i] + c);
        from = to;
    }
    // One empty line plus the powers of 6 up to the fourth, 1555 in all; a wrong count would mean
    // the sweep has gaps.
    ASSERT_EQ(lines.size(), 1u + 6 + 36 + 216 + 1296);

    for (const std::string& line : lines) {
        SCOPED_TRACE('"' + line + '"');
        // Views rather than copies, because the checks below compare where each field lies inside
        // the line.
        std::vector<std::string_view> fields;
        int n = survey::splitRecord(line, [&](int, std::string_view t) {
            fields.push_back(t);
            return true;
        });
        ASSERT_EQ(n, static_cast<int>(fields.size()));
        // Also true for the empty line, where the search finds nothing either.
        bool allBlank = line.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(n == 0, allBlank);

        const char* begin = line.data();
        const char* end = line.data() + line.size();
        const char* prevEnd = nullptr;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            std::string_view f = fields[k];
            ASSERT_FALSE(f.empty());
            EXPECT_NE(f[0], ' ');
            // Starts at 1 since the first character may be a separator, as in ",2".
            for (std::size_t p = 1; p < f.size(); ++p) EXPECT_FALSE(isSep(f[p]));
            // The field after a closing separator does not point into the line, which is how it is
            // told apart here.
            bool inLine = f.data() >= begin && f.data() + f.size() <= end;
            if (!inLine) {
                // Only the field after a closing separator stands outside the line.
                ASSERT_EQ(k + 1, fields.size());
                ASSERT_NE(prevEnd, nullptr);
                ASSERT_LT(prevEnd, end);
                EXPECT_TRUE(isSep(*prevEnd) && *prevEnd != ' ');
                for (const char* p = prevEnd + 1; p < end; ++p) EXPECT_EQ(*p, ' ');
                EXPECT_EQ(survey::fieldAsInt(f), 0);
                continue;
            }
            // Before the first field only blanks may stand. Before a later one there is exactly
            // one separator, at the end of the previous field, and from steps over it so that the
            // rest must be blanks.
            const char* from = prevEnd ? prevEnd : begin;
            if (prevEnd) {
                ASSERT_LT(prevEnd, f.data());
                EXPECT_TRUE(isSep(*prevEnd));
                ++from;
            }
            for (const char* p = from; p < f.data(); ++p) EXPECT_EQ(*p, ' ');
            prevEnd = f.data() + f.size();
        }
        // After the last field in the line: its separator, then blanks only.
        if (prevEnd && prevEnd < end && fields.back().data() >= begin && fields.back().data() < end) {
            EXPECT_TRUE(isSep(*prevEnd));
            for (const char* p = prevEnd + 1; p < end; ++p) EXPECT_EQ(*p, ' ');
            // Reached only when the last field lies in the line. "1 " comes here with its blank,
            // while "1," has gained a field outside the line and does not.
            EXPECT_EQ(*prevEnd, ' ') << "a closing separator must give one more field";
        }
    }
}

// Lines like the ones files hold, most of them plain (single separators, no
// blanks), with now and then a doubled separator, blanks, a closing
// separator or an overlong line; deterministic.
std::vector<std::string> sampleRecords() {
    std::uint64_t state = 12345;
    auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 4000; ++i) {
        const std::size_t fields = 1 + next(i % 10 == 0 ? 90 : 30);
        std::string line;
        for (std::size_t f = 0; f < fields; ++f) {
            if (f > 0) line += ",;&"[next(3)];
            for (std::size_t c = 1 + next(5); c > 0; --c) line += "0123456789.x"[next(12)];
            switch (next(40)) {
            case 0: line += ','; break;
            case 1: line += ' '; break;
            case 2: line += "  ;"; break;
            default: break;
            }
        }
        if (next(20) == 0) line += ",";
        if (next(20) == 0) line = "  " + line;
        if (next(20) == 0) line += "   ";
        lines.push_back(line);
    }
    return lines;
}

// The picker's fields of line are the splitter's fields numbered want.
void expectPicked(const std::array<int, 3>& want, const std::string& line, bool any,
                  const std::array<std::string_view, 3>& got) {
    const std::vector<std::string> all = fieldsOf(line);
    ASSERT_EQ(any, !all.empty()) << line;
    for (std::size_t i = 0; i < 3; ++i) {
        const int k = want[i];
        const std::string expected = k >= 1 && k <= static_cast<int>(all.size()) ? all[k - 1] : "";
        ASSERT_EQ(got[i], expected) << "field " << k << " of \"" << line << '"';
    }
}

// The picker must hand out exactly the fields the splitter gives, whichever
// way it finds them.
TEST(FieldPicker, GivesTheSplittersFields) {
    const std::vector<std::array<int, 3>> wanted = {
        {1, 0, 9}, {3, 0, 9}, {1, 2, 9}, {2, 5, 12}, {9, 9, 9}, {0, 0, 1}, {4, 1, 30}, {0, 0, 7}, {8, 0, 0}, {2, 3, 4},
    };
    std::vector<std::string> lines = sampleRecords();
    for (const char* extra : {"", "   ", "1", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,,9", "1,2,3,4,5,6,7,8,", "1,2 ,3,4,5,6,7,8,9",
                              "12345,12345,12345,12345,12345,12345,12345,12345,12345,12345,12345,12345,1"})
        lines.emplace_back(extra);
    for (const auto& want : wanted) {
        const survey::FieldPicker<3> picker(want);
        for (const std::string& line : lines) {
            std::array<std::string_view, 3> got;
            const bool any = picker.pick(line, got);
            expectPicked(want, line, any, got);
        }
    }
}

// One picker over a run of lines, as a reader hands them out: a line shaped
// like the one before must still give its own fields, and one that only
// looks alike (a blank for a comma, one character more) must not take the
// fields of the last.
TEST(FieldPicker, LinesInARowGiveTheirOwnFields) {
    std::vector<std::string> lines = {"1,22,3,4.5", "6,77,8,9.0", "6,77,8,9.0", "6,77 8,9.0", "6,77,8,9.05", "6,77,8,9",
                                      "1,22,3,4.5", "1,22,3,,5", "1,22,3,4,",  "1,22,3,4.5", "12,2,3,4.5", "1,22;3&4.5"};
    for (const std::string& line : sampleRecords()) {
        lines.push_back(line);
        std::string alike = line;  // the same shape, other digits
        for (char& c : alike)
            if (c >= '0' && c <= '8') ++c;
        lines.push_back(alike);
    }
    constexpr std::size_t kSlack = platform::LineReader::kSlack;
    for (const std::array<int, 3>& want : {std::array<int, 3>{3, 0, 4}, {1, 2, 9}, {2, 0, 1}}) {
        survey::FieldPicker<3> picker(want);
        for (const std::string& line : lines) {
            const std::string padded = std::string(kSlack, 'x') + line + std::string(kSlack, 'x');
            const std::string_view inBuffer(padded.data() + kSlack, line.size());
            std::array<std::string_view, 3> got;
            const bool any = picker.pickInBuffer(inBuffer, got);
            expectPicked(want, line, any, got);
        }
    }
}

// Short weights are read a word at a time; the full parse decides.
TEST(FieldAsWeight, ShortTextsReadAsTheFullParseReadsThem) {
    std::vector<std::string> texts = {""};
    const std::string alphabet = "0159.x-";
    for (std::size_t from = 0, len = 1; len <= 4; ++len) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet) texts.push_back(texts[i] + c);
        from = to;
    }
    std::uint64_t state = 99;
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        state = state * 6364136223846793005u + 1442695040888963407u;
        for (std::size_t c = 5 + (state >> 40) % 5; c > 0; --c) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            t += "0123456789.........."[(state >> 33) % (i % 2 ? 11 : 20)];
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) ASSERT_EQ(survey::fieldAsWeight(t), survey::fieldAsWeightSlow(t)) << '"' << t << '"';
}

// Remembered weights are told apart by every character and by length.
TEST(WeightReader, RemembersWithoutMixingUpTexts) {
    survey::WeightReader reader;
    const std::vector<std::string> texts = {"1",        std::string("1\0", 2), "1.0", "01", "2.5", "2.50", ".5", "5.",
                                            "12345678", "123456789", "0",     "x",   "1,5", "2.500", "1.750", "0.250"};
    for (int round = 0; round < 3; ++round)
        for (const std::string& t : texts) ASSERT_EQ(reader.read(t), survey::fieldAsWeight(t)) << '"' << t << '"';
}

TEST(FieldAsInt, SixteenBitConversion) {
    struct Case {
        const char* text;
        int value;
    };
    // Values past either end are clamped, so 40000 gives 32767 and -40000 gives -32768. Leading
    // blanks and one sign are allowed, but the rest must be digits to the end: "12 " and "2.5"
    // give 0, not 12 and 2. The size of the number decides, not its length, as the long row of
    // zeros before 12 shows.
    const std::vector<Case> cases = {
        {"0", 0},          {"7", 7},           {"42", 42},          {"007", 7},         {"-0", 0},
        {"32767", 32767},  {"32768", 32767},   {"40000", 32767},    {"-32768", -32768}, {"-32769", -32768},
        {"-40000", -32768}, {"99999999999999999999", 32767}, {"-99999999999999999999", -32768},
        {"0000000000000012", 12},
        {"+5", 5},         {"-5", -5},         {"  12", 12},        {"-", 0},           {"+", 0},
        {"5-", 0},         {"+-5", 0},         {"- 5", 0},          {"2.5", 0},         {"1x", 0},
        {"x", 0},          {"", 0},            {",", 0},            {",2", 0},          {"12 ", 0},
        {"1e3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(survey::fieldAsInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldAsReal, DecimalConversion) {
    struct Case {
        const char* text;
        double value;
    };
    // The whole text must be a number here too, but 40000 is kept, as there is no 16-bit limit.
    // Digits are needed on at least one side of the point, and an exponent needs digits of its
    // own: "5." is 5, while "." and "1e" are 0.
    const std::vector<Case> cases = {
        {"2.5", 2.5},   {"-2.5", -2.5}, {"+.5", 0.5},   {"5.", 5.0},     {"40000", 40000.0},
        {"1e3", 1000.0}, {"1E-2", 0.01}, {"  3.25", 3.25}, {"007.50", 7.5}, {"-0", 0.0},
        {".", 0},       {"-", 0},       {"1e", 0},      {"1e+", 0},      {"e5", 0},
        {"x", 0},       {"1.2.3", 0},   {",5", 0},      {"2.5x", 0},     {"", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(survey::fieldAsReal(c.text), c.value) << '"' << c.text << '"';
}

// A weight counts only when it is a positive number; plain decimals take a
// fast path that must give what strtod gives.
TEST(FieldAsWeight, PositiveNumbersOnly) {
    const std::pair<const char*, double> cases[] = {
        {"2", 2},   {"0.25", 0.25}, {".5", 0.5}, {"1.", 1},   {"1e3", 1000}, {"+2", 2}, {"0", 0},     {"0.000", 0},
        {"-1", 0},  {"x", 0},       {"", 0},     {".", 0},    {"2 ", 0},     {"1,5", 0}, {"nan", 0},  {"inf", 0},
        {"1e999", 0}, {"1234567890123456.5", 1234567890123456.5},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(survey::fieldAsWeight(text), want) << text;
    for (const char* text : {"0.1", "2.675", "123456.789012345", "0.000000000000001", "999999999999999", "3.14159"})
        EXPECT_EQ(survey::fieldAsWeight(text), std::strtod(text, nullptr)) << text;
}

// Trailing blanks stay, and a text of blanks alone becomes empty.
TEST(StripLeadingBlanks, OnlyLeadingBlanksGo) {
    EXPECT_EQ(survey::StripLeadingBlanks("  1,2 "), "1,2 ");
    EXPECT_EQ(survey::StripLeadingBlanks("1"), "1");
    EXPECT_EQ(survey::StripLeadingBlanks("   "), "");
    EXPECT_EQ(survey::StripLeadingBlanks(""), "");
}

}  // namespace
