#include "freq/chart.h"

#include "common/format.h"

namespace freq {

std::string barChartSvg(const FreqTable& t, std::string_view name, int missingCode, const survey::LabelsList& labels,
                        int firstEntry, const survey::ChartSource& source) {
    const std::string n(name);
    common::BarChart c;
    const std::string heading = survey::chartHeading(labels.text(firstEntry), name);
    c.title = survey::chartTitle("Bar chart of " + n, heading, source,
                                 {"Valid cases " + survey::countText(t.valid()),
                                  "Missing cases " + survey::countText(t.missing)});
    c.categoryAxis = heading;
    c.valueAxis = "Cases";
    for (int v = t.min; v <= t.max; ++v) {
        common::Category cat;
        cat.code = std::to_string(v);
        cat.label = survey::chartLabel(labels.valueLabel(firstEntry, t.min, v));
        common::Bar b;
        b.value = t.countOf(v);
        const std::string count = survey::countText(t.countOf(v));
        const std::string percent = common::fixedShare(t.percent(v), 0, 1) + "%";
        b.above = {percent, count};
        b.tooltip = survey::codeAndLabel(cat.code, cat.label) + ": " + survey::casesText(t.countOf(v)) + ", " +
                    percent + " of all cases, " + common::fixedShare(t.validPercent(v), 0, 1) + "% of valid cases";
        if (v == missingCode) b.tooltip += "; the missing-value code";
        cat.bars.push_back(std::move(b));
        c.categories.push_back(std::move(cat));
    }
    return common::barChartSvg(c);
}

}  // namespace freq
