// Typed numbers checked strictly: a malformed answer is asked again rather
// than read as 0, as the file fields are.
#pragma once

#include <optional>
#include <string_view>

namespace common {

// Leading and trailing blanks, then an optionally signed decimal number
// (digits with an optional point and fraction, an optional exponent),
// finite; "inf", "nan", "1,5" and "9x" are not numbers.
std::optional<double> parseReal(std::string_view text);
// The same, and a whole number of at most 15 digits (exact as a real).
std::optional<long long> parseWhole(std::string_view text);

}  // namespace common
