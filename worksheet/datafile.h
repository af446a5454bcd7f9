// Plain data files: one worksheet row a line, one field a column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace worksheet {

// The fields of a FREAd line: characters other than "-", ".", "/" and the
// digits are passed over; a field runs to the next blank, "," or ";" and is
// read as a decimal number (0 when it does not begin with one).
void splitFields(std::string_view line, std::vector<double>& fields);

// A FREAd line that ends the file: empty, or a single TAB.
inline bool endsDataFile(std::string_view line) { return line.empty() || line == "\t"; }

// A value as FWRIte writes it: a whole number without decimals, anything
// else with 3 decimals in at least 4 characters. Appended to out.
void appendField(std::string& out, double value);

}  // namespace worksheet
