// dirvu: the suite's sorted-directory program, which the menu starts for a
// drive. It lists the drive's directory sorted by name, with sizes and
// dates, a screen at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/console.h"

namespace dirvu {

constexpr int kLinesPerPage = 23;

struct Item {
    std::string name;  // as the old listing shows it
    bool directory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// The entries of a directory sorted by listed name (names starting with "."
// left out, as no old name could); false when it cannot be read.
bool readDirectory(const std::string& dir, std::vector<Item>& items);

// One line of the listing: name, size (or <DIR>), date and time.
std::string itemLine(const Item& item);

// The whole program: args[0] names the drive ("c:"); without it the logged
// drive is listed. Status 1 when the drive does not exist or cannot be read.
int runDirvu(platform::Console& con, const std::vector<std::string>& args);

}  // namespace dirvu
