// Number formatting shared by all programs: the old "value:width:decimals"
// output, one rule everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Fixed point with d decimals (no point when d is 0), right-aligned in w
// characters; the field grows when the number needs more room. Halves are
// rounded away from zero on the number's decimal value (0.05 -> 0.1), and a
// result that rounds to zero never shows a minus sign.
std::string fixed(double value, int width, int decimals);

// A ratio of whole numbers (a percentage, an expected count), kept exact so
// that it is rounded as a hand calculation rounds it.
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;
    // The nearest double; 0 when den is 0.
    double value() const;
};

// part / whole x 100.
inline Ratio percentOf(std::int64_t part, std::int64_t whole) { return {part * 100, whole}; }

// num / den written like fixed(), but rounded from the exact fraction, so
// every exact half goes away from zero (23 / 80 x 100 gives 28.8, where the
// double 28.749999999999996 would give 28.7). A den of 0 writes 0, the share
// of nothing. Exact for every num and den an int64 holds.
std::string fixedRatio(std::int64_t num, std::int64_t den, int width, int decimals);
inline std::string fixedRatio(Ratio r, int width, int decimals) { return fixedRatio(r.num, r.den, width, decimals); }

// A ratio of counts that may be sums of weights. While both are whole numbers
// that a double holds exactly it is written exactly as a Ratio is; a weighted
// count with a fraction is written from the double quotient.
struct Share {
    double num = 0;
    double den = 1;
    // num / den; 0 when den is 0.
    double value() const { return den == 0 ? 0.0 : num / den; }
};
inline Share shareOf(double part, double whole) { return {part * 100, whole}; }
std::string fixedShare(Share s, int width, int decimals);

// A count that may be a sum of weights, to the nearest whole number: an
// integer as integer() writes it.
std::string wholeCount(double count, int width);

// An integer right-aligned in width characters, growing when needed.
std::string integer(long long value, int width);

// Text padded with blanks and cut to exactly width characters.
std::string padCut(std::string_view text, std::size_t width);
// Text cut to width and right-aligned in width characters.
std::string rightCut(std::string_view text, std::size_t width);

}  // namespace common
