// Writing a survey file from its list of lines, as the entry module does for
// the labels file and the raw data file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace survey {

// Creates the file a DOS name names (used as given: no case change, no
// extension added) and writes every line with a CR LF end. The old file of
// that name is replaced only once the new one is written whole. 0 or the old
// error code of the failure.
int writeSurveyFile(std::string_view dosName, const std::vector<std::string>& lines);

}  // namespace survey
