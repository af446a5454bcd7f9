#include "freq/results_file.h"

#include "common/format.h"

namespace freq {

std::vector<std::string> resultsFileLines(const FreqTable& t, const survey::LabelsList& labels, int firstEntry) {
    using common::fixedShare;
    using common::integer;
    using common::wholeCount;
    std::vector<std::string> lines;
    lines.push_back("\"    Label\" \"   Value \" \"Frequency\" \"  Percent\" \"   Valid%\" \"   Cumul%\"");
    lines.push_back("");
    for (int v = t.min; v <= t.max; ++v)
        lines.push_back("\"" + common::padCut(labels.valueLabel(firstEntry, t.min, v), 8) + "\"" + integer(v, 9) +
                        wholeCount(t.countOf(v), 9) + fixedShare(t.percent(v), 9, 1) +
                        fixedShare(t.validPercent(v), 9, 1) + fixedShare(t.cumulativePercent(v), 9, 1));
    return lines;
}

}  // namespace freq
