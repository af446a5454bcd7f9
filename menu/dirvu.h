// dirvu: the suite's sorted-directory program, which the menu starts for a
// drive. It lists the drive's directory sorted by name, with sizes and
// dates, a screen at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/files/dosname.h"
#include "platform/terminal/console.h"

namespace dirvu {

constexpr int kLinesPerPage = 23;

// An entry as the platform's search lists it (a name as the old listing
// shows it, sizes and dates of what a link leads to).
using Item = platform::DirEntry;

// One line of the listing: name, size (or <DIR>), date and time.
std::string itemLine(const Item& item);

// The whole program: args[0] names the drive ("c:"); without it the logged
// drive is listed. Status 1 when the drive does not exist or cannot be read.
int runDirvu(platform::Console& con, const std::vector<std::string>& args);

}  // namespace dirvu
