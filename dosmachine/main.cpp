#include "dosmachine/companion.h"
#include "platform/process/program.h"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, dosmachine::runCompanion, "Commands:\n" + dosmachine::commandList());
}
