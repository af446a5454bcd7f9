#include <string>
#include <vector>

#include "menu/menu.h"
#include "platform/process/launcher.h"
#include "platform/process/program.h"

// The only argument: "off" or "OFF" silences the opening tune.
int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, [](platform::Console& con, const std::vector<std::string>& args) {
        platform::ProcessLauncher launcher;
        return menu::runMenu(con, launcher, args, platform::programDirectory());
    });
}
