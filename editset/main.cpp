/*
 * Lets the platform layer supply the console, runs the session and hands its status back.
 */
#include <string>
#include <vector>

#include "editset/kwset.h"
#include "platform/process/program.h"

// The program takes no arguments.
int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, [](platform::Console& con, const std::vector<std::string>&) {
        return editset::runKwset(con);
    });
}
