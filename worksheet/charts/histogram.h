// HISTogram: eleven classes of one column and the lines of the table with
// its bars of stars.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/math/fault.h"
#include "worksheet/charts/text.h"

namespace worksheet::charts {

constexpr int HistogramClasses = 11;

struct Classes {
    double midpoint = 0;  // of the first class
    double width = 1;
};

// R = max - min + 1, w = R/10 (1 when R < 10), first midpoint min - 1 + w/2.
// An empty column is refused (noData); so is one too wide to divide.
struct DefaultClasses {
    Fault fault = Fault::none;
    Classes classes;
};
DefaultClasses defaultClasses(std::span<const double> x);

// The classes after the user's answers to "First mid-point ? " and
// "    Interval ?  ": an answer that is not a number keeps the default, and
// so does an interval that is not above 0, which could not divide a range.
Classes answeredClasses(Classes defaults, std::string_view midpoint, std::string_view interval);

// The number a typed answer starts with (leading blanks skipped), if any.
bool readNumber(std::string_view answer, double& value);

// The counts of classes 1..11: x goes to the whole part of
// (x - m - w/2)/w + 2; values outside the eleven classes are not counted.
std::array<long long, HistogramClasses> countClasses(std::span<const double> x, Classes classes);

// Below 60 one star a case; from 60 on the bar is scaled, s = Round(n/60)
// cases a star and Round(n/s) stars, and a line tells the scale.
struct Bar {
    long long stars = 0;
    long long scale = 1;
    bool scaled = false;
};
Bar barFor(long long count);

// Everything HISTogram writes after the questions, ending with its empty line.
std::vector<Line> histogramLines(int column, const std::string& displayName, Classes classes,
                                 const std::array<long long, HistogramClasses>& counts);

}  // namespace worksheet::charts
