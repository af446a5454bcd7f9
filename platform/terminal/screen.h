// The 80 x 25 text screen of the old PC console, with its CRT rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/cp437.h"

namespace platform {

// The sixteen colours of the old console. All sixteen are text colours; a
// background is one of the first eight (a higher one is taken mod 8).
namespace colour {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGray = 7;
constexpr int DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
              Yellow = 14, White = 15;
}  // namespace colour

// A PC attribute byte: bits 0-3 the text colour, 4-6 the background, 7 blink.
constexpr std::uint8_t kTextBits = 0x0F, kBackgroundBits = 0x70, kBlinkBit = 0x80;
constexpr std::uint8_t attribute(int text, int background, bool blink = false) {
    return static_cast<std::uint8_t>((text & kTextBits) | ((background & 0x07) << 4) | (blink ? kBlinkBit : 0));
}
constexpr int textColourOf(std::uint8_t a) { return a & kTextBits; }
constexpr int backgroundOf(std::uint8_t a) { return (a & kBackgroundBits) >> 4; }
constexpr bool blinks(std::uint8_t a) { return (a & kBlinkBit) != 0; }

// One screen cell: a code page 437 byte and a PC attribute byte.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = attribute(colour::LightGray, colour::Black);
    bool operator==(const Cell&) const = default;
};

// Receives what leaves the screen, so that a back end can keep a transcript.
class ScreenListener {
public:
    virtual ~ScreenListener() = default;
    virtual void rowScrolledOff(const Cell* /*row of 80*/) {}
    virtual void beforeClear() {}
    virtual void bell() {}
};

class Screen {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;

    // Writes code page 437 bytes at the cursor: CR, LF, BS and BEL act as on
    // the old console; writing wraps after column 80 and scrolls at row 25.
    void write(std::string_view text);
    void put(std::uint8_t ch);
    void newLine() { put('\r'); put('\n'); }
    // Plain characters at a position on one row, no control codes, no wrap:
    // cheap enough for a counter updated while millions of records are read.
    void putAt(int col, int row, std::string_view text);
    // As putAt in the given attribute, but the cursor stays where it is.
    void writeAt(int col, int row, std::string_view text, std::uint8_t attr);

    // 1-based; a position outside the screen is ignored.
    void gotoXY(int col, int row);
    int col() const { return col_; }
    int row() const { return row_; }

    void clear();     // blanks in the current attribute, cursor to 1,1
    void clearEol();  // cursor to column 80, current attribute

    void textColor(int c);
    void textBackground(int c);
    // The bright half of the text colours.
    void highVideo() { attr_ |= kHighIntensity; }
    void lowVideo() { attr_ &= ~kHighIntensity; }
    std::uint8_t attr() const { return attr_; }
    void setAttr(std::uint8_t a) { attr_ = a; }

    const Cell& at(int col, int row) const { return rowCells(row)[col - 1]; }
    const Cell* rowCells(int row) const { return &cells_[slot(row) * kCols]; }
    // Code page 437 bytes of a row with trailing blanks cut.
    std::string rowText(int row) const;
    bool blank() const;

    void setListener(ScreenListener* l) { listener_ = l; }

    // Bumped on every change, so a renderer can skip unchanged screens.
    std::uint64_t version() const { return version_; }

private:
    void lineFeed();
    void scrollUp();
    // The rows are a ring, so that a scroll moves no cells: screen row 1 is
    // stored at slot top_.
    int slot(int row) const {
        int k = row - 1 + top_;
        return k >= kRows ? k - kRows : k;
    }
    Cell* rowPtr(int row) { return &cells_[slot(row) * kCols]; }

    std::array<Cell, kCols * kRows> cells_{};
    int top_ = 0;
    int col_ = 1;
    int row_ = 1;
    static constexpr std::uint8_t kHighIntensity = 0x08;
    std::uint8_t attr_ = attribute(colour::LightGray, colour::Black);
    ScreenListener* listener_ = nullptr;
    std::uint64_t version_ = 0;
};

// Row text as UTF-8 with trailing blanks cut.
std::string rowUtf8(const Screen& s, int row);
std::string rowUtf8(const Cell* row);
// The same appended to out.
void appendRowUtf8(std::string& out, const Cell* row);

}  // namespace platform
