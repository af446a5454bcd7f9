/*
 * Turns a counted table into a bar chart description and passes it to common::barChartSvg for the
 * SVG text. Headings and the legend are settled first, then one category is built per row code
 * with one bar per column code. Legend entries and bars take their colours by the same offset from
 * the lowest column code, so they agree.
 */
#include "cross/chart.h"

#include "common/format.h"

namespace cross {
namespace {

// Colours of the palette that stay apart side by side, one per column code.
constexpr int kSeries[kMaxCodes] = {1, 4, 2, 6, 5, 3, 8, 9, 12};

}  // namespace

std::string groupedBarsSvg(const Crosstab& t, const TableHeading& h, const survey::ChartSource& source) {
    const Axis& rows = t.rows();
    const Axis& cols = t.cols();
    auto rowLabel = [&](int r) { return survey::chartLabel(h.labels.valueLabel(h.row.firstEntry, rows.min, r)); };
    auto colLabel = [&](int c) { return survey::chartLabel(h.labels.valueLabel(h.col.firstEntry, cols.min, c)); };
    const std::string rowHeading = survey::chartHeading(h.labels.text(h.row.firstEntry), h.row.name);
    const std::string colHeading = survey::chartHeading(h.labels.text(h.col.firstEntry), h.col.name);
    common::BarChart c;
    c.title = survey::chartTitle("Bar chart of " + h.row.name + " by " + h.col.name, rowHeading + " by " + colHeading,
                                 source,
                                 {"Valid cases " + survey::countText(t.valid()), "Missing " + survey::countText(t.missing())});
    c.categoryAxis = rowHeading;
    c.valueAxis = "Percent of row";
    c.wholeValues = false;
    c.legendHeading = colHeading;
    // The colour index stays within the nine entries of kSeries because a counted table spans at
    // most nine column codes: codes 3 to 11 use entries 0 to 8.
    for (int k = cols.min; k <= cols.max; ++k)
        c.legend.push_back({std::to_string(k) + "  " + colLabel(k), kSeries[k - cols.min]});
    for (int r = rows.min; r <= rows.max; ++r) {
        common::Category cat{std::to_string(r), rowLabel(r), {}};
        for (int k = cols.min; k <= cols.max; ++k) {
            common::Bar b;
            // A row code inside the range that no valid case has gets bars of height 0, since its
            // row total is 0.
            b.value = t.rowPercent(r, k).value();
            b.colour = kSeries[k - cols.min];
            const std::string count = survey::countText(t.count(r, k));
            b.above = {count};
            b.tooltip = survey::codeAndLabel(cat.code, cat.label) + ", " +
                        survey::codeAndLabel(std::to_string(k), colLabel(k)) + ": " + survey::casesText(t.count(r, k)) +
                        ", " + common::fixedShare(t.rowPercent(r, k), 0, 1) + "% of the row";
            cat.bars.push_back(std::move(b));
        }
        c.categories.push_back(std::move(cat));
    }
    return common::barChartSvg(c);
}

}  // namespace cross
