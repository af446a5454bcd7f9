// PLOT: the scatter grid of Cx (vertical, 20 lines) against Cy (horizontal,
// 69 positions) and its text lines.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "worksheet/math/fault.h"
#include "worksheet/charts/text.h"

namespace worksheet::charts {

constexpr int PlotLines = 20;
constexpr int PlotPositions = 69;

struct PlotGrid {
    Fault fault = Fault::none;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // cases[line - 1][position - 1]; line 1 is the bottom.
    std::array<std::array<int, PlotPositions>, PlotLines> cases{};
};

// x and y of equal, non-zero length. A column whose values are all equal is
// refused (identicalValues), and so is one too wide to scale. Extremes start
// from the first value, so columns wholly above 9E9 or below -9E9 plot too.
PlotGrid plotGrid(std::span<const double> x, std::span<const double> y);

// A cell: blank, "*" for one case, the count for 2 to 9, and "+" for ten or
// more, so that no grid line is shifted.
char cellMark(int cases);

struct PlotAxis {
    int column = 0;
    std::string nameKey = " ";  // a single blank for an unnamed column
};

// Heading with "r = ", the 20 grid lines, the axis and its three labels.
std::vector<Line> plotLines(const PlotGrid& grid, const PlotAxis& vertical, const PlotAxis& horizontal, double r);

}  // namespace worksheet::charts
