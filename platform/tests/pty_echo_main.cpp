// A small interactive program for the pseudo-terminal tests: a title in white
// on blue, a block cursor, a line read back, one key shown as its code.
#include <cstdio>

#include "platform/process/program.h"

namespace {

int body(platform::Console& con, const std::vector<std::string>&) {
    con.setCursorShape(platform::CursorShape::Block);
    con.textBackground(1);
    con.textColor(7);
    con.highVideo();
    con.clearScreen();
    con.gotoXY(30, 2);
    con.write("PTY ECHO TITLE");
    con.gotoXY(1, 4);
    con.write("Type a line: ");
    std::string line = con.readLine(25);
    con.write("You typed: [");
    con.write(line);
    con.writeLine("]");
    con.write("Press a key: ");
    int key = con.readKey();
    char buf[32];
    std::snprintf(buf, sizeof buf, "Key code: 0x%X", key);
    con.writeLine();
    con.writeLine(buf);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return platform::runProgram(argc, argv, body); }
