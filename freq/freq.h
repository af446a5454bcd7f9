// PX-FREQ1: the frequency table and bar chart of one nominal variable and
// the dialogue that saves it as a results file.
#pragma once

#include "platform/console.h"
#include "survey/frame.h"

namespace freq {

// The module's part of one analysis, from the range check to the save dialogue.
void analyse(survey::ModuleFrame& frame, survey::Analysis& a);

// The whole program.
int runFreq(platform::Console& con);

}  // namespace freq
