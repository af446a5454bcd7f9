// Charts as standalone SVG documents: a bar chart over categories and a
// scattergram over two real axes, each with its title, labelled axes with
// round ticks and a tooltip on every bar and point. 16 cm wide, colours of
// the 16-colour text palette, text as text. Every text handed in is code
// page 437, as the programs hold it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The sixteen colours of the text palette (0 black ... 15 white) as
// "#rrggbb"; c is taken mod 16.
std::string_view paletteColour(int c);

// Round tick values covering [lo, hi]: a step of 1, 2 or 5 times a power of
// ten, at most `most` steps. lo == hi gets a range around the value.
struct Ticks {
    double firstIndex = 0;  // the first value is firstIndex * step
    double step = 1;
    int count = 2;     // at least 2
    int decimals = 0;  // what the step needs to be written exactly
    double value(int i) const { return (firstIndex + i) * step; }
    double first() const { return value(0); }
    double last() const { return value(count - 1); }
};
// whole: values are counts, so the step is at least 1.
Ticks roundTicks(double lo, double hi, int most = 6, bool whole = false);
// A tick value as its label shows it.
std::string tickLabel(const Ticks& t, int i);

// The lines over the plot: the heading, then the file, the weight variable
// when the figures are weighted, and the notes (case counts, r).
struct ChartTitle {
    std::string document;  // the document's own title ("Bar chart of VOTE")
    std::string heading;
    std::string file;
    std::string weight;  // empty: unweighted
    std::vector<std::string> notes;
};

// A bar and the lines written above it (the nearest to the bar last).
struct Bar {
    double value = 0;
    int colour = 1;
    std::vector<std::string> above;
    std::string tooltip;
};

// One place along the category axis: the code and label under it, and its
// bars side by side.
struct Category {
    std::string code;
    std::string label;
    std::vector<Bar> bars;
};

struct LegendEntry {
    std::string label;
    int colour = 1;
};

struct BarChart {
    ChartTitle title;
    std::string categoryAxis, valueAxis;
    std::vector<Category> categories;
    std::string legendHeading;
    std::vector<LegendEntry> legend;  // none: no legend
    bool touching = false;            // a histogram: bars fill their category
    bool wholeValues = true;          // counts: whole ticks only
};
std::string barChartSvg(const BarChart& chart);

struct Point {
    double x = 0, y = 0;
    std::string tooltip;
};

// The line through two points, drawn across the plot.
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string tooltip;
};

struct Scatter {
    ChartTitle title;
    std::string xAxis, yAxis;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // what the axes cover at least
    std::vector<Point> points;
    std::optional<Line> line;
};
std::string scatterSvg(const Scatter& chart);

}  // namespace common
