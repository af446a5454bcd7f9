/*
 * Lays the value rows of a counted table out as fixed-width text under a quoted heading.
 */
#include "freq/results_file.h"

#include "common/format.h"

namespace freq {

std::vector<std::string> resultsFileLines(const FreqTable& t, const survey::LabelsList& labels, int firstEntry) {
    using common::fixedRatio;
    using common::integer;
    std::vector<std::string> lines;
    lines.push_back("\"    Label\" \"   Value \" \"Frequency\" \"  Percent\" \"   Valid%\" \"   Cumul%\"");
    lines.push_back("");
    // With no valid case min is 99 and max is 0, so the loop adds no row.
    for (int v = t.min; v <= t.max; ++v)
        lines.push_back("\"" + common::padCut(labels.valueLabel(firstEntry, t.min, v), 8) + "\"" + integer(v, 9) +
                        integer(t.countOf(v), 9) + fixedRatio(t.percent(v), 9, 1) +
                        fixedRatio(t.validPercent(v), 9, 1) + fixedRatio(t.cumulativePercent(v), 9, 1));
    return lines;
}

}  // namespace freq
