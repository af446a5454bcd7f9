#include "cross/cross.h"

int main() { return platform::runProgram(cross::runCross); }
