// Typed numbers of the module's questions, checked strictly: a malformed
// answer is asked again rather than read as 0.
#pragma once

#include <optional>
#include <string_view>

namespace stats {

// Leading and trailing blanks, then an optionally signed decimal number with
// an optional exponent, finite.
std::optional<double> parseReal(std::string_view text);
// The same, and a whole number of at most 15 digits (exact as a real).
std::optional<long long> parseWhole(std::string_view text);

}  // namespace stats
