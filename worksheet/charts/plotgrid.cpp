/*
 * Places pairs of values on a fixed grid of character cells and turns that grid into text lines.
 * The first step takes the extremes of both columns, refuses what cannot be scaled and counts the
 * cases in each cell; the second draws the cells and takes its axis labels from the extremes kept
 * in the grid. The drawing does not look at the fault, so the caller must check it first. The r in
 * the heading is only printed, not computed here.
 */
#include "worksheet/charts/plotgrid.h"

#include <algorithm>
#include <cmath>

#include "common/format.h"

namespace worksheet::charts {
namespace {

// Round(share x steps) + 1, or 0 for a value that is not a number.
int slot(double value, double min, double range, int steps) {
    // With min 1, range 2 and 19 steps, the value 2 gives 9.5, which rounds up to 10, so slot 11.
    const double at = std::round((value - min) / range * steps) + 1;
    // Comparisons with a NaN are false, so it ends as 0 before the conversion to int.
    return at >= 1 && at <= steps + 1 ? static_cast<int>(at) : 0;
}

// Needs at least one value. A NaN in first place stays in both extremes, and plotGrid then refuses
// the range as not finite.
void extremes(std::span<const double> v, double& min, double& max) {
    min = max = v[0];
    for (double d : v) {
        min = std::min(min, d);
        max = std::max(max, d);
    }
}

}  // namespace

PlotGrid plotGrid(std::span<const double> x, std::span<const double> y) {
    PlotGrid g;
    if (x.empty() || x.size() != y.size()) return {Fault::lengthsNotEqual};
    extremes(x, g.minX, g.maxX);
    extremes(y, g.minY, g.maxY);
    const double rangeX = g.maxX - g.minX;
    const double rangeY = g.maxY - g.minY;
    // A range of 0 must be caught before slot divides by it.
    if (rangeX == 0 || rangeY == 0) return {Fault::identicalValues};
    if (!std::isfinite(rangeX) || !std::isfinite(rangeY)) return {Fault::valuesTooLarge};
    for (std::size_t j = 0; j < x.size(); ++j) {
        // The steps are one fewer than the cells, so the minimum lands in the first cell and the
        // maximum in the last.
        const int line = slot(x[j], g.minX, rangeX, PlotLines - 1);
        const int pos = slot(y[j], g.minY, rangeY, PlotPositions - 1);
        if (line && pos) ++g.cases[line - 1][pos - 1];
    }
    return g;
}

char cellMark(int cases) {
    if (cases <= 0) return ' ';
    if (cases == 1) return '*';
    if (cases < 10) return static_cast<char>('0' + cases);
    return '+';
}

std::vector<Line> plotLines(const PlotGrid& g, const PlotAxis& vertical, const PlotAxis& horizontal, double r) {
    using common::fixed;
    std::vector<Line> out;
    out.push_back({{Yellow, "       C" + std::to_string(vertical.column) + " " + common::padCut(vertical.nameKey, 10) +
                                std::string(42, ' ') + "      r = " + fixed(r, 6, 4)}});
    const double rangeX = g.maxX - g.minX;
    for (int line = PlotLines; line >= 1; --line) {
        std::string label(7, ' ');
        if (line == PlotLines) label = fixed(g.maxX, 7, 1);
        if (line == 11) label = fixed(g.minX + rangeX / 2, 7, 1);
        if (line == 1) label = fixed(g.minX, 7, 1);
        std::string cells;
        for (int pos = 1; pos <= PlotPositions; ++pos) cells += cellMark(g.cases[line - 1][pos - 1]);
        out.push_back({{LightCyan, label + " I "}, {White, cells}});
    }
    // Dashes and name together fill 68 characters; a longer name gets no dashes instead of a
    // negative length.
    const int dashes = std::max(0, 68 - static_cast<int>(horizontal.nameKey.size()));
    out.push_back({{White, std::string(8, ' ') + std::string(static_cast<std::size_t>(dashes), '-') + "C" +
                               std::to_string(horizontal.column) + " " + horizontal.nameKey}});
    // The labels end 7 + 27 = 34 columns apart, the same distance as between positions 1, 35 and
    // 69.
    const std::string gap(27, ' ');
    out.push_back({{LightCyan, "   " + fixed(g.minY, 7, 1) + gap + fixed(g.minY + (g.maxY - g.minY) / 2, 7, 1) + gap +
                                   fixed(g.maxY, 7, 1)}});
    return out;
}

}  // namespace worksheet::charts
