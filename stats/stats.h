// PX-STATS: the module's part of each analysis, from the time estimate to
// the scattergram, on the values the frame has read.
#pragma once

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace stats {

// Every table and chart shown also goes to the outputs given.
void analyse(survey::ModuleFrame& frame, const survey::Analysis& a, const survey::ModuleOutputs& out = {});

// The whole program; the outputs given receive every table and chart shown.
int runStats(platform::Console& con, const survey::ModuleOutputs& out = {});

}  // namespace stats
