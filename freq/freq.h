// PX-FREQ1: the frequency table and bar chart of one nominal variable and
// the dialogue that saves it as a results file.
#pragma once

#include <string_view>

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace freq {

// The module's part of one analysis, from the range check to the save dialogue.
// The table and its bar chart also go to the outputs given.
void analyse(survey::ModuleFrame& frame, survey::Analysis& a, const survey::ModuleOutputs& out = {});

// The whole program; the outputs given receive every table and chart shown,
// and weight, when given, names the variable that weights every case.
int runFreq(platform::Console& con, const survey::ModuleOutputs& out = {}, std::string_view weight = {});

}  // namespace freq
