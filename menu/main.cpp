/*
 * Starts the menu as a program: the command line is parsed for --weight, and the operands, the
 * program's own directory and the weight name go to runMenu with a launcher for real processes.
 */
#include <string>
#include <vector>

#include "menu/menu.h"
#include "platform/process/launcher.h"
#include "platform/process/program.h"

// The only operand: "off" or "OFF" silences the opening tune.
int main(int argc, char** argv) {
    static const platform::OptionTable options = {
        {"weight", 0, "NAME", "start px-freq1, px-cross and px-stats weighted by variable NAME"},
    };
    return platform::runProgram(argc, argv, options, [](platform::Console& con, const platform::CommandLine& line) {
        platform::ProcessLauncher launcher;
        return menu::runMenu(con, launcher, line.operands, platform::programDirectory(), line.value("weight"));
    });
}
