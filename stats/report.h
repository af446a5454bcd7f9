// The text of the report pages, the group test table and the histogram
// table: what each line says, apart from how it reaches the screen. Texts
// are code page 437 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/bivariate.h"
#include "stats/histogram.h"
#include "stats/measures.h"
#include "stats/order.h"

namespace stats {

inline constexpr std::string_view kIndent = "          ";

// Lines of a page; the last one is left unended when `open` is set (the
// module waits for ENTER behind it).
struct Page {
    std::vector<std::string> lines;
    bool open = false;
};

struct VariableFigures {
    std::string name;
    Measures measures;
    OrderMeasures order;
};

struct JointFigures {
    PairSums pairs;
    Correlation correlation;
    Regression regression;
    MeanDifference difference;
};

struct Report {
    std::string dataFile;
    double cases = 0;  // records read (with weights their sum), missing values included
    std::string weightNote;  // the line under the title, empty unless weighted
    VariableFigures x;
    std::optional<VariableFigures> y;
    JointFigures joint;  // two variables only
};

// Everything the report shows, from the value arrays.
Report computeReport(std::string dataFile, double cases, std::string_view xName,
                     std::span<const double> x, double missingX, std::optional<std::string_view> yName,
                     std::span<const double> y, double missingY, SortBuffer& work,
                     std::span<const double> weights = {});

Page pageOne(const Report& r);
Page pageTwo(const Report& r);

// "T-Test (difference in means)  t = ..." of page 2 and the group test.
std::string differenceLine(const MeanDifference& d);

// The group test table below its title line (which holds the file at
// column 60): the heading and one line per group, then the difference.
std::vector<std::string> groupTable(std::string_view xName, const std::string (&groupNames)[2], const GroupTest& t);

// "Now performing calculations ..." for more than 250 cases, else nothing.
std::optional<std::string> timeEstimate(std::int64_t cases);
// The message that replaces the report for a variable whose values are all equal.
std::string constantMessage(std::string_view name, double value);

struct HistogramFigures {
    std::string name;
    std::string label;  // the variable label
    bool first = true;  // the first variable's name takes 11 columns, the second's 9
    double valid = 0;  // non-missing values after the read (or their weights)
    double cases = 0;
};
// The histogram table; its last line is left open.
Page histogramTable(const HistogramFigures& f, std::string_view dataFile, const Histogram& h);

}  // namespace stats
