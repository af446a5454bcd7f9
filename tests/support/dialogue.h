// Shared fixture of the dialogue tests: a small survey in a temporary
// directory and helpers to read the screens of a transcript.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "tests/support/testdir.h"

namespace dialogue {

// The question of every module's variable screen, as a row shows it.
inline const std::string kListQuestion = "Variable List - [Y]es or [N]o .. [X] to exit";

// Answers to the two file questions for the fixture's files.
inline const std::string kOpen = "data\nlabels\n";

// Keeps in help the help key's text (its lines joined by blanks) of the
// question waiting as each typed key is asked for.
inline void recordHelp(platform::VirtualConsole& con, std::vector<std::string>& help) {
    con.onKeyWait([&con, &help] {
        std::string text;
        for (const std::string& l : con.helpLines()) text += l + " ";
        help.push_back(text);
    });
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A row as the transcript shows it: trailing blanks cut.
inline std::string shown(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The rows of one page (its text ends with a line feed per row).
inline std::vector<std::string> lines(const std::string& page) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < page.size()) {
        std::size_t nl = page.find('\n', start);
        if (nl == std::string::npos) nl = page.size();
        out.push_back(page.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Index of the first row equal to text, or -1.
inline int find(const std::vector<std::string>& rows, std::string_view text, int from = 0) {
    for (std::size_t i = static_cast<std::size_t>(from); i < rows.size(); ++i)
        if (rows[i] == text) return static_cast<int>(i);
    return -1;
}

// Two variables: SEX (entries 1-3) and AGE (entries 4-7). SEX's value 3
// shows AGE's variable label, longer than every column it is cut to, and its
// value 7 is past the last entry.
inline void writeLabels(const testing_support::TempDir& d, const std::string& name = "LABELS.TXT") {
    d.writeLines(name, {R"("SEX","Sex of respondent")", R"("SEX","Male")", R"("SEX","Female")",
                        R"("AGE","Age group of respondent")", R"("AGE","Under 30")", R"("AGE","30 to 50")",
                        R"("AGE","Over 50")"});
}

// DATA.TXT with one record per value, the values being those of SEX.
inline void writeValues(const testing_support::TempDir& d, const std::vector<std::string>& values) {
    std::string s;
    for (const auto& v : values) s += v + "\r\n";
    d.write("DATA.TXT", s);
}

}  // namespace dialogue
