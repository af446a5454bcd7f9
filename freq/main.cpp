/*
 * Runs the whole program through the platform's runner, whose result becomes the exit status.
 */
#include "freq/freq.h"
#include "platform/console.h"

int main() { return platform::runProgram(freq::runFreq); }
