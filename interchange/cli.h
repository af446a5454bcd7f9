// The command line of the interchange programs, read by their option
// tables, and the messages they end with.
#pragma once

#include <string>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/process/options.h"

namespace interchange {

// Reads args by the program's table, with the record px_program made for
// it (fallback where there is none, as in the library's tests): answers
// --help, --version and option errors as every program does. Returns -1 to
// go on with line, or the exit status with what to print in out and err.
int readOptions(const platform::ProgramAbout& fallback, const platform::OptionTable& table,
                const std::vector<std::string>& args, platform::CommandLine& line, std::string& out, std::string& err);

// A program's main: the arguments to run, what it returns on standard
// output and error, and its status (1 when standard output fails; a
// standard output closed on purpose is only noted on standard error).
using ProgramRun = int (*)(const std::vector<std::string>& args, std::string& out, std::string& err);
int runMain(int argc, char** argv, ProgramRun run);

using platform::writeFailure;

}  // namespace interchange
