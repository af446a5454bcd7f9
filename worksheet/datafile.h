// Plain data files: one worksheet row a line, one field a column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/math/fault.h"

namespace worksheet {

// The fields of a FREAd line: characters other than "-", ".", "/" and the
// digits are passed over; a field runs to the next blank, "," or ";" and is
// read as a decimal number (0 when it does not begin with one).
void splitFields(std::string_view line, std::vector<double>& fields);

// A FREAd line that ends the file: empty, or a single TAB.
inline bool endsDataFile(std::string_view line) { return line.empty() || line == "\t"; }

// What FREAd puts into the worksheet, read whole before anything is stored.
struct DataFileColumns {
    // numberOutOfRange: a field beyond what the worksheet holds, in line
    // faultLine of the file (from 1); nothing is to be stored.
    Fault fault = Fault::none;
    std::int64_t faultLine = 0;
    // For each worksheet column, empty when the file gave it no field, else
    // its cells: the count (the last row it got a field in) and rows 1..n,
    // a row without a field holding 0.
    std::vector<std::vector<double>> cells;
    int lastColumn = -1;   // the column of the last field stored, -1 for none
    bool full = false;     // rows beyond MaxRows were left unread
    bool dropped = false;  // fields beyond C46 were not stored
};

// Reads lines through next (false at the end) up to one that ends the file;
// each line goes to echo first. Data line r's k-th field is row r of
// column start + k - 1; a line without a field (a heading) is no row.
// rowsHint is the room first made for a column.
DataFileColumns readDataLines(const std::function<bool(std::string_view&)>& next, int start,
                              std::size_t rowsHint, const std::function<void(std::string_view)>& echo);

// A value as FWRIte writes it: a whole number without decimals, anything
// else with 3 decimals in at least 4 characters. Appended to out.
void appendField(std::string& out, double value);

}  // namespace worksheet
