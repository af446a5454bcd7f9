/*
 * Turns finished figures into two SVG documents, a histogram from class counts and a scattergram
 * from two value arrays. Each function fills a chart description with titles, labels and tooltips
 * and hands it to the common chart code; nothing is kept between calls. The histogram reads its
 * classes through the row functions, while the scattergram's pairs are filtered and merged here
 * first. The regression and the text of r come from the caller and are not recomputed.
 */
#include "stats/charts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/csv.h"
#include "common/format.h"

namespace stats {
namespace {

using common::fixed;

// A bound as the screen writes it, without the blanks before it.
std::string bound(double v) { return fixed(v, 0, 1); }

// The valid pairs (across, up), each distinct pair once with its number of cases.
std::vector<std::pair<std::pair<double, double>, std::int64_t>> distinctPairs(const ScatterAxis& across,
                                                                            const ScatterAxis& up) {
    std::vector<std::pair<double, double>> all;
    const std::size_t cases = std::min(across.values.size(), up.values.size());
    for (std::size_t i = 0; i < cases; ++i) {
        const double h = across.values[i], v = up.values[i];
        // Infinities and NaN are dropped along with the missing codes: a NaN would break the
        // ordering std::sort relies on, and neither has a place on an axis.
        if (h == across.missing || v == up.missing || !std::isfinite(h) || !std::isfinite(v)) continue;
        all.emplace_back(h, v);
    }
    // Sorting puts equal pairs side by side, so a look at the last pair kept is enough to merge
    // them: (1,2), (3,4), (1,2) gives (1,2) with 2 cases and (3,4) with 1.
    std::sort(all.begin(), all.end());
    std::vector<std::pair<std::pair<double, double>, std::int64_t>> out;
    for (const auto& p : all) {
        if (!out.empty() && out.back().first == p) ++out.back().second;
        else out.push_back({p, 1});
    }
    return out;
}

// The sign of b goes into the operator and its size after it, so a slope of -0.5 reads as minus
// 0.5 and not as plus -0.5.
std::string regressionText(const Regression& r, const std::string& y, const std::string& x) {
    return "Regression: " + y + " = " + fixed(r.a, 0, 3) + (r.b < 0 ? " - " : " + ") + fixed(std::fabs(r.b), 0, 3) +
           " * " + x;
}

}  // namespace

std::string histogramSvg(const HistogramFigures& f, const Histogram& h, const survey::ChartSource& source) {
    common::BarChart c;
    const std::string heading = survey::chartHeading(f.label, f.name);
    c.title = survey::chartTitle("Histogram of " + f.name, "Histogram of " + heading, source,
                                 {"Total " + survey::countText(f.valid),
                                  "Missing cases " + survey::countText(f.cases - f.valid)});
    c.categoryAxis = heading;
    c.valueAxis = "Cases";
    c.touching = true;
    // Rows run from the top class down; the chart runs from class 1 up.
    for (int row = h.classes(); row >= 1; --row) {
        common::Category cat;
        // Two bounds only for classes wider than 1: at a width of exactly 1, upper() would repeat
        // the lower bound in every row but the first.
        cat.code = h.wide() ? bound(h.lower(row)) + "-" + bound(h.upper(row)) : bound(h.lower(row));
        common::Bar b;
        const double count = h.rowCount(row);
        b.value = count;
        const std::string percent = common::fixedShare(common::shareOf(count, f.valid), 0, 1) + "%";
        b.above = {percent, survey::countText(count)};
        b.tooltip = "Class " + (h.wide() ? bound(h.lower(row)) + " to " + bound(h.upper(row)) : bound(h.lower(row))) +
                    ": " + survey::casesText(count) + ", " + percent;
        cat.bars.push_back(std::move(b));
        c.categories.push_back(std::move(cat));
    }
    return common::barChartSvg(c);
}

std::string scattergramSvg(const ScatterAxis& across, const PlotVariable& acrossVar, const ScatterAxis& up,
                           const PlotVariable& upVar, const std::optional<Regression>& line, std::string_view r,
                           const survey::ChartSource& source) {
    common::Scatter c;
    c.title = survey::chartTitle("Plot of " + upVar.name + " against " + acrossVar.name,
                                 upVar.heading + " against " + acrossVar.heading, source, {"r = " + std::string(r)});
    c.xAxis = acrossVar.heading;
    c.yAxis = upVar.heading;
    c.xMin = across.min;
    c.xMax = across.max;
    c.yMin = up.min;
    c.yMax = up.max;
    for (const auto& [p, cases] : distinctPairs(across, up)) {
        std::string tip = upVar.name + " " + common::csvNumber(p.second) + ", " + acrossVar.name + " " +
                          common::csvNumber(p.first);
        if (cases > 1) tip += ": " + survey::casesText(cases);
        c.points.push_back({p.first, p.second, std::move(tip)});
    }
    // The regression gives the across variable from the up variable, so the ends are found by
    // putting the vertical bounds into it: a = 12, b = -0.5 and up from 0 to 10 join (12, 0) to
    // (7, 10). Equal bounds would leave a line without length.
    if (line && line->defined && up.min < up.max)
        c.line = common::Line{line->a + line->b * up.min, up.min, line->a + line->b * up.max, up.max,
                              regressionText(*line, acrossVar.name, upVar.name)};
    return common::scatterSvg(c);
}

}  // namespace stats
