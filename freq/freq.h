// PX-FREQ1: the frequency table and bar chart of one nominal variable and
// the dialogue that saves it as a results file.
#pragma once

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace freq {

// The module's part of one analysis, from the range check to the save dialogue.
// The table also goes to csv when given.
void analyse(survey::ModuleFrame& frame, survey::Analysis& a, survey::CsvTables* csv = nullptr);

// The whole program; csv, when given, receives every table shown.
int runFreq(platform::Console& con, survey::CsvTables* csv = nullptr);

}  // namespace freq
