#include "worksheet/real6.h"

#include <cmath>

namespace worksheet {

namespace {
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionOne = std::uint64_t{1} << kFractionBits;
}  // namespace

Real6Result encodeReal6(double value) {
    Real6Result r;
    if (std::isnan(value) || std::isinf(value)) {
        r.status = Real6Status::NotANumber;
        return r;
    }
    if (value == 0) return r;
    bool negative = std::signbit(value);
    int k = 0;
    double f = std::frexp(std::fabs(value), &k);  // f in [0.5, 1)
    // 1.m x 2^(e - 129) with 1.m = 2f, so e = k + 128.
    int e = k + 128;
    // 2f - 1 scaled to 39 bits; the product is exact, the rounding is ours.
    double scaled = (2 * f - 1) * static_cast<double>(kFractionOne);
    double whole = std::nearbyint(scaled);  // ties to even in the default mode
    auto m = static_cast<std::uint64_t>(whole);
    if (m == kFractionOne) {
        m = 0;
        ++e;
    }
    if (e > 255) {
        r.status = Real6Status::Overflow;
        return r;
    }
    if (e < 1) {
        r.status = Real6Status::Underflow;
        return r;
    }
    std::uint64_t bits = m | (negative ? std::uint64_t{1} << kFractionBits : 0);
    r.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return r;
}

double decodeReal6(const Real6& b) {
    if (b[0] == 0) return 0;
    std::uint64_t bits = 0;
    for (int i = 0; i < 5; ++i) bits |= static_cast<std::uint64_t>(b[1 + i]) << (8 * i);
    bool negative = (bits >> kFractionBits) & 1;
    std::uint64_t m = bits & (kFractionOne - 1);
    double v = std::ldexp(static_cast<double>(kFractionOne + m), b[0] - 129 - kFractionBits);
    return negative ? -v : v;
}

double maxReal6() { return std::ldexp(static_cast<double>(2 * kFractionOne - 1), 255 - 129 - kFractionBits); }

}  // namespace worksheet
