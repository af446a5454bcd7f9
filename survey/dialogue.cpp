#include "survey/dialogue.h"

#include <string>

#include "common/format.h"
#include "platform/dosname.h"
#include "survey/conventions.h"

namespace survey {

int askKey(Console& con, const KeyQuestion& q) {
    if (q.bell) con.bell();
    if (q.repeat == Repeat::KeyOnly) con.write(q.text);
    for (;;) {
        if (q.repeat == Repeat::AskAgain) {
            con.writeLine();
            con.write(q.text);
        }
        const int key = platform::upperKey(con.readKey());
        if (q.accepted.empty()) return key;
        if (key > 0 && key < 0x80 && q.accepted.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

bool askYesNo(Console& con, std::string_view text, Repeat repeat, bool bell) {
    return askKey(con, {.text = text, .accepted = "YN", .repeat = repeat, .bell = bell}) == 'Y';
}

int askFirstLetter(Console& con, std::string_view text, std::string_view accepted) {
    for (;;) {
        con.write(text);
        const std::string line = con.readLine();
        if (line.empty()) continue;
        const int c = platform::upperKey(static_cast<unsigned char>(line[0]));
        if (c < 0x80 && accepted.find(static_cast<char>(c)) != std::string_view::npos) return c;
    }
}

void timedMessage(Console& con, int col, int row, std::string_view text, int ms) {
    con.gotoXY(col, row);
    con.bell();
    con.write(text);
    con.delay(ms);
    con.gotoXY(col, row);
    NormalColours(con);
    con.write(std::string(text.size(), ' '));
    con.gotoXY(col, row);
}

void setColours(Console& con, FieldColours colours) {
    con.textBackground(colours.background);
    con.textColor(colours.text);
    if (colours.high) con.highVideo();
}

void paintField(Console& con, std::string_view text, std::size_t width, FieldColours colours) {
    setColours(con, colours);
    con.write(common::padCut(text, width));
}

void paintFieldAt(Console& con, int col, int row, std::string_view text, std::size_t width, FieldColours colours) {
    con.gotoXY(col, row);
    paintField(con, text, width, colours);
}

void errorLine(Console& con, std::string_view message) {
    ErrorHighlight(con);
    con.write(message);
    con.writeLine();
    NormalColours(con);
}

void failAnalysis(Console& con, std::string_view message) {
    con.gotoXY(1, 25);
    ErrorHighlight(con);
    con.write(message);
    NormalColours(con);
    con.readLine();
    con.clearScreen();
}

void showProgress(Console& con, std::int64_t number) {
    const std::string field = common::integer(number, 4);
    // Straight into the screen cells: cheap enough for every tenth record.
    con.screen().putAt(79 - static_cast<int>(field.size()), 1, field);
}

}  // namespace survey
