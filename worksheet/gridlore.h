// GRIDLORE: start-up, the command cycle and the exit dialogue.
#pragma once

#include "platform/terminal/console.h"

namespace worksheet {

// Runs the program to its end on the console; the exit status.
int runGridlore(platform::Console& con);

}  // namespace worksheet
