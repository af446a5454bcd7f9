// The 6-byte real: the published examples, rounding to 39 bits, the ends
// of the range, and a round trip over many values.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "worksheet/real6.h"

namespace {

using worksheet::decodeReal6;
using worksheet::encodeReal6;
using worksheet::Real6;
using worksheet::Real6Status;

// Pins the conversion between a double and a six-byte real whose first byte holds the exponent and
// whose other 40 bits hold a sign and a 39-bit fraction. Fixed pairs are checked in both
// directions, then rounding, the ends of the range with their statuses, and finally many generated
// encodings. The rounding checks encode and then decode, so they depend on both functions.
struct Example {
    double value;
    Real6 bytes;
};

TEST(Real6, EncodesAndDecodesTheExamples) {
    const Example examples[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0x00}},   {10.0, {0x84, 0, 0, 0, 0, 0x20}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},  {3.0, {0x82, 0, 0, 0, 0, 0x40}},
        {0.0, {0, 0, 0, 0, 0, 0}},         {0.5, {0x80, 0, 0, 0, 0, 0}},
        {2.0, {0x82, 0, 0, 0, 0, 0}},      {-10.0, {0x84, 0, 0, 0, 0, 0xA0}},
    };
    for (const Example& e : examples) {
        auto r = encodeReal6(e.value);
        EXPECT_EQ(r.status, Real6Status::Ok) << e.value;
        EXPECT_EQ(r.bytes, e.bytes) << e.value;
        EXPECT_EQ(decodeReal6(e.bytes), e.value);
    }
}

TEST(Real6, AnExponentOfZeroIsZeroWhateverTheOtherBytes) {
    EXPECT_EQ(decodeReal6({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
}

TEST(Real6, RoundsToTheNearest39BitFractionTiesToEven) {
    const double ulp = std::ldexp(1.0, -39);  // one unit of the fraction at 1.0
    EXPECT_EQ(decodeReal6(encodeReal6(1 + ulp).bytes), 1 + ulp);
    EXPECT_EQ(decodeReal6(encodeReal6(1 + ulp * 0.49).bytes), 1.0);
    // Cutting the extra bits off would give 1.0 here, so this line tells rounding from truncation.
    EXPECT_EQ(decodeReal6(encodeReal6(1 + ulp * 0.51).bytes), 1 + ulp);
    EXPECT_EQ(decodeReal6(encodeReal6(1 + ulp * 0.5).bytes), 1.0);            // tie to the even 1.0
    EXPECT_EQ(decodeReal6(encodeReal6(1 + ulp * 1.5).bytes), 1 + 2 * ulp);    // tie to the even 1+2ulp
    // Rounding up out of the fraction carries into the exponent.
    EXPECT_EQ(decodeReal6(encodeReal6(2 - ulp / 4).bytes), 2.0);
    // 0.1 keeps about 11 significant digits.
    EXPECT_NEAR(decodeReal6(encodeReal6(0.1).bytes), 0.1, 0.1 * 1e-11);
}

TEST(Real6, TheEndsOfTheRange) {
    const double max = worksheet::maxReal6();
    EXPECT_NEAR(max, 1.7014118346e38, 1e28);
    auto top = encodeReal6(max);
    EXPECT_EQ(top.status, Real6Status::Ok);
    EXPECT_EQ(top.bytes, (Real6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(decodeReal6(top.bytes), max);
    EXPECT_EQ(encodeReal6(-max).bytes, (Real6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Doubling keeps the fraction and adds one to the exponent, which already stands at 255, the
    // most a byte holds.
    EXPECT_EQ(encodeReal6(2 * max).status, Real6Status::Overflow);
    EXPECT_EQ(encodeReal6(1e39).status, Real6Status::Overflow);
    // Infinity counts as NotANumber and not as Overflow, so a caller has to handle both statuses.
    EXPECT_EQ(encodeReal6(std::numeric_limits<double>::infinity()).status, Real6Status::NotANumber);
    EXPECT_EQ(encodeReal6(std::nan("")).status, Real6Status::NotANumber);
    // The exponent byte is offset by 129 and its lowest value for a nonzero number is 1, which
    // makes the smallest magnitude 2^-128.
    const double min = std::ldexp(1.0, 1 - 129);
    EXPECT_EQ(encodeReal6(min).bytes, (Real6{0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(decodeReal6(encodeReal6(min).bytes), min);
    auto tiny = encodeReal6(min / 4);
    EXPECT_EQ(tiny.status, Real6Status::Underflow);
    EXPECT_EQ(decodeReal6(tiny.bytes), 0.0);
}

TEST(Real6, EveryEncodingDecodesAndEncodesBackBitForBit) {
    std::mt19937_64 rng(12345);
    // Exponent 0 is left out: it decodes to 0.0 whatever the other bytes are, so such an encoding
    // could not come back bit for bit.
    std::uniform_int_distribution<int> exponent(1, 255);
    std::uniform_int_distribution<std::uint64_t> bits(0, (std::uint64_t{1} << 40) - 1);
    for (int i = 0; i < 200000; ++i) {
        Real6 b{};
        b[0] = static_cast<std::uint8_t>(exponent(rng));
        std::uint64_t v = bits(rng);
        for (int k = 0; k < 5; ++k) b[1 + k] = static_cast<std::uint8_t>(v >> (8 * k));
        auto back = encodeReal6(decodeReal6(b));
        ASSERT_EQ(back.status, Real6Status::Ok);
        ASSERT_EQ(back.bytes, b);
    }
    // And a double comes back within half a unit of the 39-bit fraction.
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 100000; ++i) {
        // The powers run from 10^-30 to 10^29, which keeps x clear of overflow.
        double x = unit(rng) * std::pow(10.0, i % 60 - 30);
        double y = decodeReal6(encodeReal6(x).bytes);
        ASSERT_LE(std::fabs(y - x), std::fabs(x) * std::ldexp(1.0, -39)) << x;
    }
}

}  // namespace
