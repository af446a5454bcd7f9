// The command line of the interchange programs: GNU-style options over
// platform::answerOptions, and the messages they end with.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/about.h"
#include "platform/doserror.h"

namespace interchange {

struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;  // "--data" -> "FILE"
    std::set<std::string> flags;                // "--force"
    bool has(const std::string& option) const { return flags.count(option) || values.count(option); }
    std::string value(const std::string& option, const std::string& fallback) const {
        auto it = values.find(option);
        return it == values.end() ? fallback : it->second;
    }
};

struct OptionHelp {
    const char* option;  // "--data FILE"
    const char* text;
};

// Answers --help (with the program's own options), --version and unknown
// options as every program does; otherwise fills line. Returns -1 to go on,
// or the exit status with what to print in out and err.
int parseCommandLine(const platform::ProgramAbout& about, std::vector<std::string> args,
                     const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions,
                     const std::vector<OptionHelp>& help, CommandLine& line, std::string& out, std::string& err);

// A program's main: the arguments to run, what it returns on standard
// output and error, and its status (1 when standard output fails).
using ProgramRun = int (*)(const std::vector<std::string>& args, std::string& out, std::string& err);
int runMain(int argc, char** argv, ProgramRun run);

using platform::writeFailure;

}  // namespace interchange
