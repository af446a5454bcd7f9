#include <string>
#include <vector>

#include "menu/dirvu.h"
#include "platform/process/program.h"

// The argument names the drive to list ("c:").
int main(int argc, char** argv) { return platform::runProgram(argc, argv, dirvu::runDirvu); }
