// The results file of a frequency table: a heading line, an empty line and
// one line per value row.
#pragma once

#include <string>
#include <vector>

#include "freq/table.h"
#include "survey/labels.h"

namespace freq {

// The file's lines, without line ends.
std::vector<std::string> resultsFileLines(const FreqTable& t, const survey::LabelsList& labels, int firstEntry);

}  // namespace freq
