/*
 * Sorts the values of a column into eleven classes of equal width and lays the counts out as a
 * table with bars of stars. The classes come from the extremes of the data and may then be
 * replaced by typed answers; counting and layout follow as separate steps. Nothing is kept between
 * calls, so the caller must hand the same classes to the counting and to the layout, or the
 * printed midpoints would not belong to the counts.
 */
#include "worksheet/charts/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/format.h"

namespace worksheet::charts {

DefaultClasses defaultClasses(std::span<const double> x) {
    if (x.empty()) return {Fault::noData, {}};
    double min = x[0], max = x[0];
    for (double v : x) {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    // The added 1 keeps the range above 0 when all values are equal. Extremes too far apart
    // overflow to infinity and are refused below.
    const double range = max - min + 1;
    if (!std::isfinite(range)) return {Fault::valuesTooLarge, {}};
    const double width = range < 10 ? 1 : range / 10;
    // For 1 to 10 the range is 10, the width 1 and the midpoint 0.5, so 10 itself still falls into
    // class 11.
    return {Fault::none, {min - 1 + width / 2, width}};
}

bool readNumber(std::string_view answer, double& value) {
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    std::string text(answer);
    const char* start = text.c_str();
    while (*start == ' ') ++start;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    // Text without a leading number leaves end at start; "inf", "nan" and overflow such as 1e999
    // are not finite. In each case value stays untouched.
    if (end == start || !std::isfinite(v)) return false;
    value = v;
    return true;
}

Classes answeredClasses(Classes defaults, std::string_view midpoint, std::string_view interval) {
    Classes c = defaults;
    double v = 0;
    // The two answers are judged apart, so a bad one does not discard the other.
    if (readNumber(midpoint, v)) c.midpoint = v;
    if (readNumber(interval, v) && v > 0) c.width = v;
    return c;
}

std::array<long long, HistogramClasses> countClasses(std::span<const double> x, Classes c) {
    std::array<long long, HistogramClasses> counts{};
    for (double v : x) {
        // The lower edge belongs to a class, the upper edge to the next: with midpoint 5 and width
        // 10, 9.99 gives 1.999 (class 1) and 10 gives 2.
        const double at = (v - c.midpoint - c.width / 2) / c.width + 2;
        // Checked before the conversion: a far or non-number value has no class.
        if (at >= 1 && at < HistogramClasses + 1) ++counts[static_cast<std::size_t>(at) - 1];
    }
    return counts;
}

Bar barFor(long long count) {
    // A negative count becomes 0 stars, because the layout converts the stars to an unsigned
    // length.
    if (count < 60) return {std::max(count, 0LL), 1, false};
    // Rounding lets a bar pass 60 stars: 89 cases give scale 1 and 89 stars, while 90 give scale 2
    // and 45.
    const long long scale = std::llround(static_cast<double>(count) / 60);
    return {std::llround(static_cast<double>(count) / static_cast<double>(scale)), scale, true};
}

std::vector<Line> histogramLines(int column, const std::string& displayName, Classes c,
                                 const std::array<long long, HistogramClasses>& counts) {
    std::vector<Line> out;
    out.push_back({});
    out.push_back({{Yellow, "Histogram of C" + std::to_string(column) + " " + displayName}});
    out.push_back({});
    out.push_back({{White, "Middle of     Number of"}});
    out.push_back({{White, " Interval   Observations"}});
    out.push_back({});
    for (int k = 1; k <= HistogramClasses; ++k) {
        const long long n = counts[static_cast<std::size_t>(k - 1)];
        Line line;
        // An empty last class shows neither midpoint nor count, but its line is still written, so
        // the table keeps its height.
        if (k < HistogramClasses || n > 0) {
            line.push_back({Yellow, common::fixed(c.midpoint + (k - 1) * c.width, 8, 1)});
            line.push_back({White, common::integer(n, 10) + "   "});
        }
        const Bar bar = barFor(n);
        line.push_back({LightCyan, std::string(static_cast<std::size_t>(bar.stars), '*')});
        out.push_back(line);
        if (bar.scaled)
            out.push_back({{LightCyan, std::string(26, ' ') + "'*' = approx " + common::fixed(static_cast<double>(bar.scale), 2, 0) +
                                           " cases"}});
    }
    out.push_back({});
    return out;
}

}  // namespace worksheet::charts
