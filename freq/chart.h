// The bar chart of a frequency table as an SVG document.
#pragma once

#include <string>
#include <string_view>

#include "freq/table.h"
#include "survey/labels.h"
#include "survey/svg_charts.h"

namespace freq {

// One bar per code from Min to Max, as the screen's bar chart has them: its
// height the count (the missing cases at the missing-value code, where it
// lies in the range), its label and code under it, the count and the
// percentage of all cases above it.
std::string barChartSvg(const FreqTable& t, std::string_view name, int missingCode, const survey::LabelsList& labels,
                        int firstEntry, const survey::ChartSource& source);

}  // namespace freq
