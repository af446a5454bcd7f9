// px-export: a survey pair written as .sav, .dta or .csv.
#pragma once

#include <string>
#include <vector>

namespace interchange {

int runExport(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace interchange
