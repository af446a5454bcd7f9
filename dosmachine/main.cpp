#include "dosmachine/companion.h"
#include "platform/process/program.h"

int main(int argc, char** argv) {
    return platform::runProgram(
        argc, argv, dosmachine::companionOptions(),
        [](platform::Console& con, const platform::CommandLine& line) {
            return dosmachine::runCompanion(con, dosmachine::commandWords(line));
        },
        "Commands:\n" + dosmachine::commandList());
}
