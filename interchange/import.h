// px-import: a SPSS, Stata, SAS or CSV file turned into survey pairs.
#pragma once

#include <string>
#include <vector>

#include "interchange/dataset.h"
#include "interchange/mapping.h"

namespace interchange {

// Whether an --order value has the form NAME=TEXT,TEXT,...; false with the
// fault in error.
bool orderSyntax(const std::string& order, std::string& error);
// Gives each text column named by an --order value its stated order; false
// with the fault when the name is no text column or the order leaves out a
// text the column holds.
bool applyOrders(DataSet& data, const std::vector<std::string>& orders, std::string& error);

// The plans of the chosen variables (all when names is empty), placed into
// pairs; false with the fault when a name is not in the data.
bool planImport(const DataSet& data, const std::vector<std::string>& names, std::vector<VariablePlan>& plans,
                int& pairs, std::string& error);

// The report: one line per variable.
std::string importReport(const std::string& source, const DataSet& data, const std::vector<VariablePlan>& plans,
                         const std::vector<std::pair<std::string, std::string>>& pairFiles);

// The whole program; out and err take what goes to standard output and error.
int runImport(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace interchange
