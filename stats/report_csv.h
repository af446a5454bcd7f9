// The report, the group test and the histogram as CSV records: the figures
// the screens show, in full precision.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "stats/report.h"

namespace stats {

// "measures of NAME" for each variable; with two, "pairs of X and Y" (the
// pair-wise sums, correlation and regression) and "t-test of X and Y" (the
// difference in means). A figure the report calls undefined is left out.
std::vector<common::CsvRecord> reportRecords(const Report& r);

// "group t-test of X by Y": each group's range, count, mean, standard
// deviation and standard error, then the difference in means.
std::vector<common::CsvRecord> groupRecords(std::string_view xName, std::string_view yName,
                                            const std::string (&groupNames)[2], const GroupRange (&ranges)[2],
                                            const GroupTest& t);

// "histogram of NAME": each class from the top down with its bounds, count
// and percent, then the valid and missing cases.
std::vector<common::CsvRecord> histogramRecords(const HistogramFigures& f, const Histogram& h);

}  // namespace stats
