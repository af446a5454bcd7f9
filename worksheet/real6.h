// The 6-byte real of the worksheet files: byte 0 the exponent e (0 means
// the value 0), bytes 1 to 5 the sign (top bit of byte 5) and the 39-bit
// fraction, least significant byte first; value (-1)^s x 1.m x 2^(e - 129).
#pragma once

#include <array>
#include <cstdint>

namespace worksheet {

using Real6 = std::array<std::uint8_t, 6>;

enum class Real6Status {
    Ok,
    Underflow,  // nonzero but below the smallest magnitude: stored as 0
    Overflow,   // beyond about 1.7E38 after rounding: nothing stored
    NotANumber, // NaN or an infinity: nothing stored
};

struct Real6Result {
    Real6 bytes{};
    Real6Status status = Real6Status::Ok;
};

// Rounds to the nearest 39-bit fraction, ties to even. Overflow and
// NotANumber leave bytes all zero and must not be written as the value.
Real6Result encodeReal6(double value);
// Exact: every 6-byte real is a double.
double decodeReal6(const Real6& bytes);

// The largest magnitude the format holds.
double maxReal6();

}  // namespace worksheet
