/*
 * Runs the menu of the survey entry program and holds the small helpers for screen positions,
 * typed numbers and typed answers. runEntry sets the program's help and hands over to Entry::run,
 * which redraws the menu after each step until X. The steps work on one EntryState that lives as
 * long as the Entry, so it carries over from one choice to the next.
 */
#include "entry/entry.h"

#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/labels.h"

namespace entry {

// i counts from 1, five boxes to a row and 16 columns apart: variable 7 lands at column 21, row 5.
Position nameBoxPosition(int i) { return {(i - 1) % 5 * 16 + 5, (i - 1) / 5 + 4}; }

Position recordCellPosition(int i) { return {(i - 1) % 5 * 16 + 1, (i - 1) / 5 + 2}; }

std::optional<long long> wholeNumber(std::string_view t) {
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
    // Refuses a sign alone and more than nine digits, leading zeros included, so the sum below
    // cannot overflow.
    if (i == t.size() || t.size() - i > 9) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return neg ? -v : v;
}

EntryState::EntryState() : names(survey::kMaxVariables) {}

std::vector<std::string> EntryState::variables() const {
    // Only the first n entries count; n must not exceed the fixed length of names.
    return {names.begin(), names.begin() + n};
}

std::string Entry::answer(std::size_t maxLen) {
    std::string typed = con_.readLine(maxLen);
    if (typed == "\x1b") typed.clear();
    return typed;
}

void Entry::titleBlock() { survey::writeTitleFirstForm(con_, kModuleName, 2); }

void Entry::showMenu() {
    survey::NormalColours(con_);
    con_.clearScreen();
    con_.writeLine();
    titleBlock();
    for (std::string_view line : {"   MENU", "   ~~~~", "", "   [1]   Enter Variable Names", "",
                                  "   [2]   Enter Variable Labels", "", "   [3]   Enter numerical data ", "",
                                  "   [X]   To EXIT", ""})
        con_.writeLine(line);
}

int Entry::run() {
    for (;;) {
        showMenu();
        static const platform::QuestionHelp help{
            "1 enters the variable names, 2 their labels, 3 the data records; "
            "X ends PX-ENTRY.",
            "ESC does nothing here."};
        const int choice = survey::askKey(con_, {.text = "   Choice ? ", .accepted = "123X",
                                                 .repeat = survey::Repeat::AskAgain, .help = &help});
        switch (choice) {
        case '1': enterNames(); break;
        case '2': enterLabels(); break;
        case '3': enterRecords(); break;
        default: return 0;
        }
    }
}

int runEntry(Console& con) {
    con.setProgramHelp({"PX-ENTRY: a survey's variable names, labels and records typed in and saved",
                        "X at the menu of PX-ENTRY ends it; Ctrl-C ends it at once, and what "
                        "was not saved is lost. Either way the menu comes back (or the shell, "
                        "when it was started from there)."});
    return Entry(con).run();
}

}  // namespace entry
