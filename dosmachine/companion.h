// px-dos, the companion program: makes, changes and lists the simulated
// machine in the words of the old system (see --help).
#pragma once

#include <string>
#include <vector>

#include "platform/process/options.h"
#include "platform/terminal/console.h"

namespace dosmachine {

// The whole program over its arguments (without the program's own name);
// 0 done, 1 the machine could not be used or changed, 2 bad arguments.
int runCompanion(platform::Console& con, const std::vector<std::string>& args);

// The options of "new", as the program's option table has them.
const platform::OptionTable& companionOptions();

// The words runCompanion takes, from what the table read: the command, the
// options given (which belong to it), then its other arguments.
std::vector<std::string> commandWords(const platform::CommandLine& line);

// The commands with their arguments and what each does, a line each: the
// list the usage shows, and --help with it.
std::string commandList();

}  // namespace dosmachine
