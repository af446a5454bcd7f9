#include "platform/process/program.h"
#include "release/release.h"

// Hands the arguments and runRelease to runProgram, whose result becomes the exit code.
int main(int argc, char** argv) { return platform::runProgram(argc, argv, release::runRelease); }
