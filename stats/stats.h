// PX-STATS: the module's part of each analysis, from the time estimate to
// the scattergram, on the values the frame has read.
#pragma once

#include "platform/terminal/console.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace stats {

// Every table shown also goes to csv when given.
void analyse(survey::ModuleFrame& frame, const survey::Analysis& a, survey::CsvTables* csv = nullptr);

// The whole program; csv, when given, receives every table shown.
int runStats(platform::Console& con, survey::CsvTables* csv = nullptr);

}  // namespace stats
