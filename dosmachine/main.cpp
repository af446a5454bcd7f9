/*
 * Passes runCompanion and the headed command list to the platform's runner.
 */
#include "dosmachine/companion.h"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, dosmachine::runCompanion, "Commands:\n" + dosmachine::commandList());
}
