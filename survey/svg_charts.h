// The analysis modules' --svg FILE: every chart a run shows is also written
// as an SVG file of its own, the first to FILE, the next ones to numbered
// names beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/chart.h"

namespace survey {

class ModuleFrame;

// What a chart's title tells besides its heading: the data file and, for
// weighted figures, the weight variable (empty when there is none).
struct ChartSource {
    std::string file;
    std::string weight;
};
// What the charts of the frame's current analysis tell of their source:
// its data file (and the weight variable, for weighted figures).
ChartSource chartSource(const ModuleFrame& frame);

// A label as a chart shows it: without the blanks around it.
std::string chartLabel(std::string_view label);
// A variable as a chart names it: "label (NAME)", or the name alone when
// the label is blank. Code page 437 in and out.
std::string chartHeading(std::string_view label, std::string_view name);

// A code in a tooltip: "label (code)", or "(code)" without a label.
std::string codeAndLabel(std::string_view code, std::string_view label);
// A count as a chart shows it: a whole number as it is, a sum of weights
// with a fraction to two decimals.
std::string countText(double n);
// "1 case", "2 cases", "2.25 cases".
std::string casesText(double n);

common::ChartTitle chartTitle(std::string document, std::string heading, const ChartSource& source,
                              std::vector<std::string> notes);

// The file of chart n (1 for the first) of a run: FILE itself, then FILE
// with "-n" before a final ".svg" (in any case), or with "-n.svg" added when
// it has none: out.svg, out-2.svg, ...; plot, plot-2.svg, ...
std::string chartFileName(const std::string& file, int n);

class SvgCharts {
public:
    explicit SvgCharts(std::string file) : file_(std::move(file)) {}

    // Whether the first file can be created; false with the reason, before
    // the run starts.
    bool check(std::string& why) const;
    // Writes the next chart whole and puts it in place; never over the data
    // or labels file the frame reads. A failure is kept for the end of the
    // run and the screens go on.
    void write(const ModuleFrame& frame, const std::string& svg);
    // "NAME: reason" for each chart that was not written.
    const std::vector<std::string>& failures() const { return failures_; }
    int charts() const { return charts_; }

private:
    std::string file_;
    int charts_ = 0;
    std::vector<std::string> failures_;
};

}  // namespace survey
