// A program's start: its console, its answers to --help and --version, and
// its end, however the body ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/options.h"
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
// when that cannot be done. Every program does so before anything of it runs
// (from the source px_program generates for it).
bool ensureStandardDescriptors();
// Whether descriptor fd (0, 1 or 2) was closed when the program started,
// before /dev/null took its place.
bool wasClosedAtStart(int fd);

// Builds the console for the real program: the terminal back end where
// standard input and output are terminals, scripted input and a transcript
// where they are not, with the capture key leading to the simulated
// machine. Installs the handlers that restore the terminal.
std::unique_ptr<Console> makeProcessConsole();

// The body of a program: its console and its command-line operands
// (without the program's own name and options).
using ProgramBody = int (*)(Console&, const std::vector<std::string>& operands);
// The body of a program with options of its own: what its table read.
using CommandLineBody = int (*)(Console&, const CommandLine& line);

// The two halves of runProgram, for a program that does something between
// them. startProgram makes the standard descriptors safe and reads the
// command line by the program's table: --help, --version and option errors
// are answered there (before the terminal is touched) and their status
// returned; -1 means go on with line. runOnConsole runs the body on the
// process console: turns InputEnded into exit status 3, gives back unused
// scripted input and leaves the terminal as it was found, however the body
// ends. helpDetails are more lines for --help, after the summary.
int startProgram(int argc, char** argv, const OptionTable& options, CommandLine& line,
                 std::string_view helpDetails = {});
int runOnConsole(const std::function<int(Console&)>& body);
// runOnConsole for a run whose answers all came with its command line
// (script, as an answers file would hold them): standard input is not read,
// the screens are written to standard output as text, muted (the body
// unmutes its results) and unattended (see Console::answerAhead).
int runAnswered(std::string script, const std::function<int(Console&)>& body);

// Both halves in one.
int runProgram(int argc, char** argv, const OptionTable& options, CommandLineBody body,
               std::string_view helpDetails = {});
// The same for a program whose only options are --help and --version.
int runProgram(int argc, char** argv, ProgramBody body, std::string_view helpDetails = {});

// The paragraph on scripted use that --help of a console program ends with.
std::string_view scriptedUseNote();

}  // namespace platform
