// The cross-tabulation module: the frame's dialogue, then per analysis the
// code checks, the options, the table and its summary.
#pragma once

#include <string_view>

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"

namespace cross {

// The whole program; returns its exit status. The outputs given receive
// every table and chart shown, and weight, when given, names the variable
// that weights every case.
int runCross(platform::Console& con, const survey::ModuleOutputs& out = {}, std::string_view weight = {});

}  // namespace cross
