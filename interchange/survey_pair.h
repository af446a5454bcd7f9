// The survey side of the interchange: a planned data set written as survey
// pairs, and a survey pair read back as a data set.
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <vector>

#include "interchange/dataset.h"
#include "interchange/mapping.h"
#include "interchange/progress.h"

namespace interchange {

// The record lines of one pair, in case order, each given to sink.
void pairRecords(const DataSet& data, const std::vector<VariablePlan>& plans, int pair,
                 const std::function<void(std::string_view)>& sink);
// The labels lines of one pair: code page 437, or UTF-8 when the readers
// would take the code page 437 bytes for UTF-8.
std::vector<std::string> pairLabels(const std::vector<VariablePlan>& plans, int pair);
// Sets each plan's width: its widest field.
void measureWidths(const DataSet& data, std::vector<VariablePlan>& plans);

// Missing codes given as NAME=CODE,NAME=CODE (a name may come more than
// once); false with the fault in error.
bool parseMissing(const std::string& list, std::map<std::string, std::vector<double>>& out, std::string& error);

// Reads a survey pair as the modules read it. Each variable's value labels
// take their codes by the positional rule against its data (missing codes
// left out; an empty entry labels no code); a record without the variable's field gives a missing value,
// counted in shortRecords. Names, labels and value labels become UTF-8.
bool readSurveyPair(const std::string& dataPath, const std::string& labelsPath,
                    const std::map<std::string, std::vector<double>>& missing, DataSet& out,
                    std::size_t& shortRecords, Progress& progress, std::string& error);

}  // namespace interchange
