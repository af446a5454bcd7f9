// PX-STATS: the module's part of each analysis, from the time estimate to
// the scattergram, on the values the frame has read.
#pragma once

#include <string_view>

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace stats {

// Every table and chart shown also goes to the outputs given.
void analyse(survey::ModuleFrame& frame, const survey::Analysis& a, const survey::ModuleOutputs& out = {});

// The whole program; the outputs given receive every table and chart shown,
// and weight, when given, names the variable that weights every case.
int runStats(platform::Console& con, const survey::ModuleOutputs& out = {}, std::string_view weight = {});

}  // namespace stats
