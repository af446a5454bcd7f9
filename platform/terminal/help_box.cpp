// The help key: a box over the screen that tells what the waiting question
// takes, drawn into the screen cells like everything else and taken away
// again cell for cell.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

// Tells the user, in a box drawn over the current screen, what the question that waits will
// accept. Each scope points the console at its own help text and remembers the earlier pointer, so
// live scopes form a chain with the innermost on top. The text builder joins that top entry with
// the program's help and the current reading mode, wrapping it all to the box width. The drawing
// routine saves the cells it will cover, paints the box, waits for one key and lets a local
// destructor put everything back.
HelpScope::HelpScope(Console& con, QuestionHelp help)
    : con_(con), help_(std::move(help)), previous_(con.questionHelp_) {
    // Points at the member, not the parameter, so the text stays valid for as long as the scope
    // lives.
    con_.questionHelp_ = &help_;
}

// Scopes must end in reverse order of creation; otherwise the console would be left pointing at
// the help of a scope already gone.
HelpScope::~HelpScope() { con_.questionHelp_ = previous_; }

namespace {

// Lines of at most width characters, broken at blanks (a longer word is cut).
void wrapInto(std::vector<std::string>& out, std::string_view text, std::size_t width) {
    std::string line;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // Leading or doubled blanks give empty words; skipping them reduces a run of blanks to
        // one.
        if (word.empty()) continue;
        // The 1 is the joining blank: at width 72, a line of 70 still takes a word of 1, but a
        // word of 2 would make 73 and starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line.clear();
        }
        // An overlong word has already pushed out any line begun, so its pieces stand alone: 150
        // characters at width 72 give 72, 72 and a rest of 6 that later words can join.
        while (word.size() > width) {
            out.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) out.push_back(line);
}

constexpr std::uint8_t kBoxColours = 0x70;    // black on light grey
constexpr std::uint8_t kTitleColours = 0x74;  // red on light grey

}  // namespace

// While the box is open the help key is no request, so pressing it again cannot open a second box.
bool Console::isHelpRequest(int key) const { return key == kHelpKey && keys_->interactive() && !helpOpen_; }

std::vector<std::string> Console::helpLines() const {
    std::vector<std::string> out;
    auto para = [&](std::string_view text) { wrapInto(out, text, kHelpWidth); };
    // Null when no HelpScope is alive; the general sentences below then stand alone.
    const QuestionHelp* q = questionHelp_;
    if (!programHelp_.title.empty()) {
        para(programHelp_.title);
        out.emplace_back();
    }
    if (q && !q->waiting.empty()) {
        para(q->waiting);
    } else {
        switch (reading_) {
        case Reading::Key: para("This question takes one key; no ENTER is needed."); break;
        case Reading::Line:
            para("This question takes a line: type the answer and end it with ENTER "
                 "(BACKSPACE rubs out).");
            break;
        case Reading::EditedLine:
            para("This question takes a line ended by ENTER. Left, Right, Home, End, "
                 "Del and BACKSPACE edit it; Up and Down recall the lines typed "
                 "before, F3 copies the last one.");
            break;
        }
    }
    if (q && !q->answers.empty()) para(q->answers);
    if (q && !q->escape.empty()) para(q->escape);
    else para(reading_ == Reading::Key ? "ESC counts as any other key here." : "ESC is no way back here.");
    out.emplace_back();
    para(programHelp_.leave.empty() ? std::string_view("Ctrl-C ends the program at once.")
                                    : std::string_view(programHelp_.leave));
    para("F12 captures the screen for px-snapsave (once px-dos has loaded SNAP).");
    return out;
}

void Console::showHelp() {
    std::vector<std::string> lines = helpLines();
    const int width = static_cast<int>(kHelpWidth) + 4;  // border, blank, text, blank, border
    // Leaves room for the two borders; lines beyond that are dropped from the end.
    if (lines.size() > Screen::kRows - 2) lines.resize(Screen::kRows - 2);
    const int height = static_cast<int>(lines.size()) + 2;
    // Columns count from 1: a width of 76 on 80 columns starts at 3 and ends at 78.
    const int left = (Screen::kCols - width) / 2 + 1;
    const int top = (Screen::kRows - height) / 2 + 1;

    std::vector<Cell> saved;
    for (int r = top; r < top + height; ++r)
        for (int c = left; c < left + width; ++c) saved.push_back(screen_.at(c, r));
    const CursorShape shape = cursorShape_;

    auto border = [&](int row, char first, char last, std::string_view label) {
        std::string line(1, first);
        line += std::string(static_cast<std::size_t>(width - 2), '\xCD');
        line += last;
        writeAt(left, row, line, kBoxColours);
        writeAt(left + (width - static_cast<int>(label.size())) / 2, row, label, kTitleColours);
    };
    border(top, '\xC9', '\xBB', " Help ");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = top + 1 + static_cast<int>(i);
        std::string text = "\xBA ";
        text += lines[i];
        // Pads to one short of the width, so that the closing border lands in the last column.
        text.resize(static_cast<std::size_t>(width - 1), ' ');
        text += '\xBA';
        writeAt(left, row, text, i == 0 && !programHelp_.title.empty() ? kTitleColours : kBoxColours);
        // The edges are written again because the title row would otherwise colour them like its
        // text.
        writeAt(left, row, "\xBA", kBoxColours);
        writeAt(left + width - 1, row, "\xBA", kBoxColours);
    }
    border(top + height - 1, '\xC8', '\xBC', " Any key closes this help ");

    // Put back however the wait ends (the input may end while the box is up).
    struct Restore {
        Console& con;
        const std::vector<Cell>& saved;
        int top, left, height, width;
        CursorShape shape;
        ~Restore() {
            // Walks the cells in the same row-by-row order in which they were saved, so k matches
            // each to its place.
            std::size_t k = 0;
            for (int r = top; r < top + height; ++r)
                for (int c = left; c < left + width; ++c, ++k)
                    con.writeAt(c, r, std::string(1, static_cast<char>(saved[k].ch)), saved[k].attr);
            con.setCursorShape(shape);
            con.helpOpen_ = false;
        }
    } restore{*this, saved, top, left, height, width, shape};
    helpOpen_ = true;
    setCursorShape(CursorShape::Hidden);
    // The key only closes the box and its value is dropped.
    readKey();
}

}  // namespace platform
