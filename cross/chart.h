// The contingency table as grouped bars, an SVG document.
#pragma once

#include <string>

#include "cross/crosstab.h"
#include "cross/layout.h"
#include "survey/svg_charts.h"

namespace cross {

// One group per row code, one bar per column code, its height the row
// percentage, the cell count above it; a legend names the column codes.
// Needs a counted table.
std::string groupedBarsSvg(const Crosstab& t, const TableHeading& h, const survey::ChartSource& source);

}  // namespace cross
