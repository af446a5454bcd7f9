/*
 * Hands snapsave::runSnapsave to platform::runProgram and returns its status.
 */
#include "platform/process/program.h"
#include "snapsave/snapsave.h"

int main(int argc, char** argv) { return platform::runProgram(argc, argv, snapsave::runSnapsave); }
