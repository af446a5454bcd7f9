// The 6-byte real of the worksheet files: byte 0 the exponent e (0 means
// the value 0), bytes 1 to 5 the sign (top bit of byte 5) and the 39-bit
// fraction, least significant byte first; value (-1)^s x 1.m x 2^(e - 129).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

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

// Inline: a full worksheet is 45 million of them.
//
// encodeReal6 rounds to the nearest 39-bit fraction, ties to even. Overflow
// and NotANumber leave bytes all zero and must not be written as the value.
// decodeReal6 is exact: every 6-byte real is a double.
namespace detail {
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionOne = std::uint64_t{1} << kFractionBits;

// Straight from the double's fields: its 52-bit fraction is rounded to 39
// bits and its exponent rebased (double 1023 + k, here 129 + k).
constexpr int kDroppedBits = 52 - kFractionBits;
constexpr int kExponentShift = 1023 - 129;
}  // namespace detail

// Writes the six bytes at out (all zero unless Ok or Underflow gives 0).
inline Real6Status encodeReal6To(double value, std::uint8_t* out) {
    using namespace detail;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t m = fraction >> kDroppedBits;
    const std::uint64_t rest = fraction & ((std::uint64_t{1} << kDroppedBits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
    if (rest > half || (rest == half && (m & 1))) ++m;  // to nearest, ties to even
    int e = exponent - kExponentShift;
    if (m == kFractionOne) {
        m = 0;
        ++e;
    }
    Real6Status status = Real6Status::Ok;
    if (exponent == 0x7FF)
        status = Real6Status::NotANumber;
    else if (exponent == 0)  // zero, or a subnormal far below the format's range
        status = fraction != 0 ? Real6Status::Underflow : Real6Status::Ok;
    else if (e > 255)
        status = Real6Status::Overflow;
    else if (e < 1)
        status = Real6Status::Underflow;
    if (status != Real6Status::Ok || exponent == 0) [[unlikely]] {
        for (int i = 0; i < 6; ++i) out[i] = 0;
        return status;
    }
    const std::uint64_t packed = m | ((bits >> 63) << kFractionBits);
    out[0] = static_cast<std::uint8_t>(e);
    for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(packed >> (8 * i));
    return status;
}

inline Real6Result encodeReal6(double value) {
    Real6Result r;
    r.status = encodeReal6To(value, r.bytes.data());
    return r;
}

inline double decodeReal6(const Real6& b) {
    using namespace detail;
    if (b[0] == 0) return 0;
    std::uint64_t packed = 0;
    for (int i = 0; i < 5; ++i) packed |= static_cast<std::uint64_t>(b[1 + i]) << (8 * i);
    const std::uint64_t sign = (packed >> kFractionBits) & 1;
    const std::uint64_t m = packed & (kFractionOne - 1);
    const auto exponent = static_cast<std::uint64_t>(b[0] + kExponentShift);
    return std::bit_cast<double>(sign << 63 | exponent << 52 | m << kDroppedBits);
}

// A number the format holds after rounding (one too small is held as 0):
// what a number typed or read into the worksheet must be.
inline bool fitsReal6(double value) {
    std::uint8_t bytes[6];
    const Real6Status status = encodeReal6To(value, bytes);
    return status == Real6Status::Ok || status == Real6Status::Underflow;
}

// A line of numbers typed or read is taken or refused whole.
inline bool allFitReal6(std::span<const double> values) { return std::all_of(values.begin(), values.end(), fitsReal6); }

// The largest magnitude the format holds.
double maxReal6();

}  // namespace worksheet
