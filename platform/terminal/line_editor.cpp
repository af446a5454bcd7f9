// Line input on a terminal: the plain input every question has (typing and
// BACKSPACE), and the editor with history that a command line can ask for.
#include <algorithm>
#include <string>

#include "platform/terminal/console.h"

namespace platform {

void LineHistory::add(const std::string& line) {
    if (line.empty() || line == "\x1b" || (!lines_.empty() && lines_.back() == line)) return;
    lines_.push_back(line);
}

namespace {

// Positions on the screen counted from its top left corner, 0-based, so
// that a line wrapping past column 80 is one run.
constexpr int kCells = Screen::kCols * Screen::kRows;
int here(const Screen& s) { return (s.row() - 1) * Screen::kCols + (s.col() - 1); }
void moveTo(Screen& s, int pos) {
    if (pos >= 0 && pos < kCells) s.gotoXY(pos % Screen::kCols + 1, pos / Screen::kCols + 1);
}

// The line being edited and where it stands on the screen.
class Editor {
public:
    explicit Editor(Screen& s) : s_(s), start_(here(s)) {}

    std::string text;
    std::size_t cursor = 0;

    // Shows text from the start, blanks what the last showing covered past
    // it, and puts the cursor in place.
    void show() {
        moveTo(s_, start_);
        s_.write(text);
        // Writing past the last row scrolled the screen, and the line with it.
        const int end = start_ + static_cast<int>(text.size());
        if (end / Screen::kCols >= Screen::kRows) start_ -= (end / Screen::kCols - Screen::kRows + 1) * Screen::kCols;
        for (std::size_t i = text.size(); i < shown_; ++i) {
            const int pos = start_ + static_cast<int>(i);
            if (pos >= 0 && pos < kCells)
                s_.writeAt(pos % Screen::kCols + 1, pos / Screen::kCols + 1, " ", s_.attr());
        }
        shown_ = text.size();
        moveTo(s_, start_ + static_cast<int>(cursor));
    }
    void toEnd() {
        cursor = text.size();
        moveTo(s_, start_ + static_cast<int>(cursor));
    }

private:
    Screen& s_;
    int start_;
    std::size_t shown_ = 0;
};

bool typable(int k) { return k == kTab || (k >= 32 && k < 256); }

}  // namespace

std::string Console::editLine(std::size_t typedMax, LineHistory* history) {
    struct Kind {
        Console& con;
        Reading before;
        ~Kind() { con.reading_ = before; }
    } kind{*this, reading_};
    reading_ = history ? Reading::EditedLine : Reading::Line;
    std::string typed;
    if (!history) {
        for (;;) {
            int k = readKey();
            if (k == kEnter) break;
            if (k == kEscape) {  // a way out of a question: the caller sees ESC alone
                typed.assign(1, '\x1b');
                break;
            }
            if (k == kBackspace || k == 127) {
                if (!typed.empty()) {
                    typed.pop_back();
                    screen_.write("\b \b");
                }
            } else if (typable(k) && typed.size() < typedMax) {
                const auto ch = static_cast<std::uint8_t>(k == kTab ? ' ' : k);
                typed.push_back(static_cast<char>(ch));
                screen_.put(ch);
            }
        }
        screen_.newLine();
        return typed;
    }

    Editor ed(screen_);
    std::size_t recalled = history->size();  // the history line shown; size(): the one being typed
    std::string draft;
    for (;;) {
        const int k = readKey();
        if (k == kEnter || k == kEscape) {
            ed.toEnd();
            screen_.newLine();
            return k == kEscape ? std::string(1, '\x1b') : ed.text;
        }
        std::string& t = ed.text;
        std::size_t& c = ed.cursor;
        if (typable(k)) {
            if (t.size() >= typedMax) continue;
            t.insert(c++, 1, static_cast<char>(k == kTab ? ' ' : k));
        } else if (k == kBackspace || k == 127) {
            if (c == 0) continue;
            t.erase(--c, 1);
        } else if (k == (kExtendedKey | scan::Del)) {
            if (c < t.size()) t.erase(c, 1);
        } else if (k == (kExtendedKey | scan::Left)) {
            if (c > 0) --c;
        } else if (k == (kExtendedKey | scan::Right)) {
            if (c < t.size()) ++c;
        } else if (k == (kExtendedKey | scan::Home)) {
            c = 0;
        } else if (k == (kExtendedKey | scan::End)) {
            c = t.size();
        } else if (k == (kExtendedKey | scan::Up) || k == (kExtendedKey | scan::Down)) {
            const bool up = k == (kExtendedKey | scan::Up);
            if (up ? recalled == 0 : recalled >= history->size()) continue;
            if (recalled == history->size()) draft = t;
            recalled += up ? -1 : 1;
            t = recalled == history->size() ? draft : history->at(recalled);
            c = t.size();
        } else if (k == (kExtendedKey | (scan::F1 + 2))) {
            // F3, as on the old console: the rest of the last line, from the cursor on.
            if (history->size() == 0) continue;
            const std::string& last = history->at(history->size() - 1);
            if (c < last.size()) t.replace(c, std::string::npos, last.substr(c));
            if (t.size() > typedMax) t.resize(typedMax);
            c = t.size();
        } else {
            continue;
        }
        ed.show();
    }
}

}  // namespace platform
