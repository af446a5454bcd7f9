/*
 * Keeps the screen as a grid of character and attribute cells in memory. Text enters through
 * write, which hands control bytes to put and lays ordinary runs into the current row; both end a
 * full row with lineFeed, which scrolls once the cursor is on the last row. Cells are reached by
 * row through rowPtr or rowCells, because a scroll only turns the ring. Changes of content or
 * cursor raise version_, a change of attr_ alone does not.
 */
#include "platform/terminal/screen.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {
// The bytes put acts on rather than places.
bool isControl(std::uint8_t ch) { return ch == '\r' || ch == '\n' || ch == '\b' || ch == 7; }
}  // namespace

void Screen::put(std::uint8_t ch) {
    ++version_;
    switch (ch) {
    case '\r': col_ = 1; return;
    // Keeps the column: a fresh line needs CR as well, as newLine sends.
    case '\n': lineFeed(); return;
    case '\b': if (col_ > 1) --col_; return;
    case 7: if (listener_) listener_->bell(); return;
    default: break;
    }
    rowPtr(row_)[col_ - 1] = Cell{ch, attr_};
    // Wraps at once, not at the next character, so col_ is back within 1 to 80 on return and a
    // character put at 80,25 scrolls straight away.
    if (++col_ > kCols) {
        col_ = 1;
        lineFeed();
    }
}

void Screen::putAt(int col, int row, std::string_view text) {
    if (col < 1 || row < 1 || row > kRows) return;
    Cell* r = rowPtr(row);
    int c = col;
    for (char ch : text) {
        if (c > kCols) break;
        r[c - 1] = Cell{static_cast<std::uint8_t>(ch), attr_};
        ++c;
    }
    // Text cut at the edge leaves the cursor on column 80: five characters from column 78 fill 78
    // to 80, c ends at 81 and col_ becomes 80.
    col_ = c > kCols ? kCols : c;
    row_ = row;
    ++version_;
}

void Screen::writeAt(int col, int row, std::string_view text, std::uint8_t attr) {
    if (col < 1 || col > kCols || row < 1 || row > kRows) return;
    Cell* r = rowPtr(row);
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kCols; ++i)
        r[col - 1 + static_cast<int>(i)] = Cell{static_cast<std::uint8_t>(text[i]), attr};
    ++version_;
}

void Screen::write(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto ch = static_cast<std::uint8_t>(text[i]);
        if (isControl(ch)) {
            put(ch);
            ++i;
            continue;
        }
        // A run of ordinary characters goes straight into the row, as put
        // would place them one by one.
        Cell* r = rowPtr(row_);
        // Nothing scrolls inside the run, so r stays the cursor's row throughout.
        while (i < n && col_ <= kCols) {
            ch = static_cast<std::uint8_t>(text[i]);
            if (isControl(ch)) break;
            r[col_ - 1] = Cell{ch, attr_};
            ++col_;
            ++i;
        }
        ++version_;
        if (col_ > kCols) {
            col_ = 1;
            lineFeed();
        }
    }
}

void Screen::lineFeed() {
    if (row_ < kRows) ++row_;
    else scrollUp();
}

void Screen::scrollUp() {
    // Must come before the ring turns: these same cells become row 25 and are blanked below, so
    // the listener has to read them during the call.
    if (listener_) listener_->rowScrolledOff(rowCells(1));
    // With top_ going from 0 to 1, row 25 maps to 24 + 1 = 25, which slot wraps to 0, the old
    // first row.
    top_ = top_ + 1 == kRows ? 0 : top_ + 1;
    Cell* last = rowPtr(kRows);
    for (int i = 0; i < kCols; ++i) last[i] = Cell{' ', attr_};
}

void Screen::gotoXY(int col, int row) {
    if (col < 1 || col > kCols || row < 1 || row > kRows) return;
    col_ = col;
    row_ = row;
    ++version_;
}

void Screen::clear() {
    if (listener_) listener_->beforeClear();
    cells_.fill(Cell{' ', attr_});
    top_ = 0;
    col_ = row_ = 1;
    ++version_;
}

void Screen::clearEol() {
    Cell* r = rowPtr(row_);
    for (int c = col_; c <= kCols; ++c) r[c - 1] = Cell{' ', attr_};
    ++version_;
}

// Keeps the background and sets blink afresh: with attr_ 0x17, colour 140 (12 plus 128) gives
// 0x9C, and a later 7 gives 0x17 again.
void Screen::textColor(int c) {
    // Above 15 (a colour plus 128, as the old programs wrote it) the text blinks.
    attr_ = static_cast<std::uint8_t>((attr_ & kBackgroundBits) | attribute(c, colour::Black, c > 15));
}

void Screen::textBackground(int c) {
    attr_ = static_cast<std::uint8_t>((attr_ & (kBlinkBit | kTextBits)) | attribute(colour::Black, c));
}

std::string Screen::rowText(int row) const {
    const Cell* r = rowCells(row);
    int end = kCols;
    while (end > 0 && r[end - 1].ch == ' ') --end;
    std::string s;
    s.reserve(end);
    for (int i = 0; i < end; ++i) s.push_back(static_cast<char>(r[i].ch));
    return s;
}

bool Screen::blank() const {
    for (const Cell& c : cells_)
        if (c.ch != ' ') return false;
    return true;
}

void appendRowUtf8(std::string& out, const Cell* r) {
    int end = Screen::kCols;
    // Trailing blanks four cells at a time (the character bytes of each).
    static_assert(sizeof(Cell) == 2 && Screen::kCols % 4 == 0);
    while (std::endian::native == std::endian::little && end >= 4) {
        std::uint64_t four;
        std::memcpy(&four, r + end - 4, sizeof four);
        // The mask drops the attributes, so coloured blanks are cut too. For text ending at column
        // 10, end steps from 80 to 12 here and the loop below takes it to 10.
        if ((four & 0x00FF00FF00FF00FFull) != 0x0020002000200020ull) break;
        end -= 4;
    }
    while (end > 0 && r[end - 1].ch == ' ') --end;
    // Printable ASCII is the same in both and is copied as it is; from the
    // first other character on, the table is used.
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(end));
    int i = 0;
    for (; i < end; ++i) {
        std::uint8_t ch = r[i].ch;
        if (ch < 32 || ch >= 127) break;
        out[base + static_cast<std::size_t>(i)] = static_cast<char>(ch);
    }
    if (i == end) return;
    // Cuts back to the ASCII prefix, since a converted character may take several bytes and the
    // rest must be appended.
    out.resize(base + static_cast<std::size_t>(i));
    for (; i < end; ++i) {
        std::uint8_t ch = r[i].ch;
        if (ch >= 32 && ch < 127)
            out += static_cast<char>(ch);
        else
            out += cp437ToUtf8(ch);
    }
}

std::string rowUtf8(const Cell* r) {
    std::string s;
    appendRowUtf8(s, r);
    return s;
}

std::string rowUtf8(const Screen& s, int row) { return rowUtf8(s.rowCells(row)); }

}  // namespace platform
