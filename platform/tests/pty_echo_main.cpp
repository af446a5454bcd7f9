// A small interactive program for the pseudo-terminal tests: a title in white
// on blue, a block cursor, a line read back, one key shown as its code.
// With the arguments "busy FILE" it works (never reading the terminal)
// until FILE exists, then asks for one key.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/process/program.h"

namespace {

int busy(platform::Console& con, const std::string& until) {
    con.clearScreen();
    con.writeLine("Working ..");
    while (::access(until.c_str(), F_OK) != 0) {
        con.poll();
        timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    con.writeLine("Page two");
    con.write("Press a key: ");
    const int key = con.readKey();
    char buf[32];
    std::snprintf(buf, sizeof buf, "Key code: 0x%X", key);
    con.writeLine();
    con.writeLine(buf);
    return 0;
}

int body(platform::Console& con, const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "busy") return busy(con, args[1]);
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
