/*
 * Turns a line into columns, values and quoted names in one scan from left to right after its
 * first four characters. The character at the scan position picks the branch, and each branch
 * moves the position past what it took; other characters are skipped one at a time. leadingNumber
 * reads the value tokens, while the file-name helpers take argument text instead. Column numbers
 * are listed as written, without a range check.
 */
#include "worksheet/parse.h"

#include <charconv>
#include <cmath>

namespace worksheet {

double leadingNumber(std::string_view t) {
    // A decimal number: sign, digits, point, digits, exponent; what follows
    // a valid start is ignored.
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    std::size_t end = i;
    // The exponent counts only when a digit follows it: "2E+3" gives 2000, but "2E+" ends after
    // the 2 and gives 2.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j])) ++j;
            end = j;
        }
    }
    std::string_view num = t.substr(0, end);
    bool negative = !num.empty() && num[0] == '-';
    // from_chars accepts no leading plus, so either sign is taken off here and a minus is put back
    // at the return.
    if (!num.empty() && (num[0] == '-' || num[0] == '+')) num.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest it holds.
        std::size_t e = num.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < num.size() && num[e + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc{}) {
        v = 0;
    }
    return negative ? -v : v;
}

ParsedCommand ParseCommandLine(std::string_view line, const Worksheet& ws, bool newNames) {
    ParsedCommand p;
    std::string s(line);
    // With two blanks added, s[i + 1] exists and a search for the next blank succeeds wherever the
    // scan stands.
    s += "  ";
    p.word = s.substr(0, 4);
    if (s.size() > 4) p.argumentText = s.substr(4, kArgumentTextMax);
    const std::size_t stop = s.size() - 1;  // scan until one blank remains
    std::size_t i = 4;
    while (i < stop) {
        char c = s[i];
        if ((c == 'C' || c == 'c') && isDigit(s[i + 1])) {
            std::size_t end = s.find(' ', i);
            std::size_t dash = s.find('-', i);
            std::size_t next = end + 1;
            // In "C1-C5" the scan resumes at the second C, so both ends are listed and range is
            // set; in "C1-5" the "-5" is passed over with the token.
            if (dash < end && dash + 1 < s.size() && (s[dash + 1] == 'C' || s[dash + 1] == 'c')) {
                p.range = true;
                next = dash + 1;
            }
            long long n = 0;
            // Digits stop counting once n is above 1,000,000,000, so n stays below 10,000,000,010
            // however many are typed.
            for (std::size_t j = i + 1; j < s.size() && isDigit(s[j]); ++j)
                n = n > 1'000'000'000LL ? n : n * 10 + (s[j] - '0');
            ++p.columnsWritten;
            if (static_cast<int>(p.columns.size()) < kMaxListed) p.columns.push_back(n);
            i = next;
        } else if (isDigit(c) || c == '.' || c == '-') {
            std::size_t end = s.find(' ', i);
            double v = leadingNumber(std::string_view(s).substr(i, end - i));
            ++p.valuesWritten;
            if (static_cast<int>(p.values.size()) < kMaxListed) p.values.push_back(v);
            i = end + 1;
        } else if (c == '\'') {
            std::size_t close = s.find('\'', i + 1);
            QuotedName q;
            // Without its closing quote a name is empty.
            if (close != std::string::npos) q.text = s.substr(i + 1, close - i - 1);
            // Taken before the lookup, which adds the columns this name itself stands for.
            q.columnsBefore = p.columnsWritten;
            if (!newNames) {
                std::string key = Worksheet::nameKeyFor(q.text);
                bool found = false;
                // The loop runs on after a match: columns sharing a name are all listed.
                for (int col = kFirstUser; col <= kLastUser; ++col)
                    if (ws[col].nameKey() == key) {
                        found = true;
                        ++p.columnsWritten;
                        if (static_cast<int>(p.columns.size()) < kMaxListed) p.columns.push_back(col);
                    }
                if (!found) {
                    p.nameNotFound = true;
                    p.namesNotFound.push_back(q.text);
                }
            }
            p.names.push_back(std::move(q));
            // An unclosed quote ends the scan, leaving the rest of the line unread.
            i = close == std::string::npos ? stop : close + 1;
        } else {
            ++i;
        }
    }
    return p;
}

// For "RETRIEVE TEST" the argument text is "IEVE TEST", and dropping through the first blank
// leaves TEST.
std::string firstWordAfterBlank(std::string_view arg) {
    std::size_t b = arg.find(' ');
    if (b == std::string_view::npos) return {};
    std::string_view rest = arg.substr(b + 1);
    // Blanks before the name are passed over, as the old scan did not; a
    // name cannot begin with one.
    std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    rest = rest.substr(start);
    return std::string(rest.substr(0, rest.find(' ')));
}

std::string TakeFileArgument(std::string_view arg) {
    std::string name = firstWordAfterBlank(arg);
    std::size_t cut = name.size() >= 2 && name[1] == ':' ? 14 : 12;
    if (name.size() > cut) name.resize(cut);
    return name;
}

}  // namespace worksheet
