// PX-STATS: the module's part of each analysis, from the time estimate to
// the scattergram, on the values the frame has read.
#pragma once

#include "platform/console.h"
#include "survey/frame.h"

namespace stats {

void analyse(survey::ModuleFrame& frame, const survey::Analysis& a);

// The whole program.
int runStats(platform::Console& con);

}  // namespace stats
