// Number formatting shared by all programs: the old "value:width:decimals"
// output, one rule everywhere.
#pragma once

#include <string>

namespace common {

// Fixed point with d decimals (no point when d is 0), right-aligned in w
// characters; the field grows when the number needs more room. Halves are
// rounded away from zero on the number's decimal value (0.05 -> 0.1), and a
// result that rounds to zero never shows a minus sign.
std::string fixed(double value, int width, int decimals);

// An integer right-aligned in width characters, growing when needed.
std::string integer(long long value, int width);

// Text padded with blanks and cut to exactly width characters.
std::string padCut(std::string_view text, std::size_t width);
// Text cut to width and right-aligned in width characters.
std::string rightCut(std::string_view text, std::size_t width);

}  // namespace common
