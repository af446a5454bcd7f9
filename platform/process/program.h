// A program's start: its console, its answers to --help and --version, and
// its end, however the body ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

// The capture key's taker in every program: the simulated machine's
// print-screen interrupt. A machine in use, a full buffer or a capture that
// could not be kept rings the bell; without a machine or a capture program
// nothing happens.
class MachineCapture : public ScreenCapture {
public:
    bool capture(std::string_view screenChars) override;
};

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed; false
// when that cannot be done.
bool ensureStandardDescriptors();

// Builds the console for the real program: the terminal back end where
// standard input and output are terminals, scripted input and a transcript
// where they are not, with the capture key leading to the simulated
// machine. Installs the handlers that restore the terminal.
std::unique_ptr<Console> makeProcessConsole();

// The body of a program: its console and its command-line arguments
// (without the program's own name).
using ProgramBody = int (*)(Console&, const std::vector<std::string>& args);

// Runs a program body on the process console: turns InputEnded into exit
// status 3, gives back unused scripted input and makes sure the terminal is
// left as it was found, however the body ends. helpDetails are more lines
// for --help (see answerOptions).
int runProgram(int argc, char** argv, ProgramBody body, std::string_view helpDetails = {});

}  // namespace platform
