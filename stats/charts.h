// The histogram and the scattergram as SVG documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stats/bivariate.h"
#include "stats/histogram.h"
#include "stats/report.h"
#include "stats/scatter.h"
#include "survey/svg_charts.h"

namespace stats {

// The classes as the screen has them, from class 1 on the left up to the
// top class: bounds under each bar, the count and the percentage of the
// valid values above it.
std::string histogramSvg(const HistogramFigures& f, const Histogram& h, const survey::ChartSource& source);

struct PlotVariable {
    std::string name;
    std::string heading;  // label and name
};

// The valid pairs as points on real axes, the second variable across and
// the first up, as on the screen; pairs of equal values are one point whose
// tooltip counts them. The line of the regression of the second variable
// on the first is drawn when given. r is the text the screen shows after
// "r= ".
std::string scattergramSvg(const ScatterAxis& across, const PlotVariable& acrossVar, const ScatterAxis& up,
                           const PlotVariable& upVar, const std::optional<Regression>& line, std::string_view r,
                           const survey::ChartSource& source);

}  // namespace stats
