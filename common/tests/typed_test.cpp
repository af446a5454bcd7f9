/*
 * Feeds tables of typed texts to the two number parsers and checks what comes back, an empty
 * optional meaning that the text is refused. The first test gives each text to both parsers, so a
 * value such as 2.5 must pass as a real and fail as a whole number. The second takes strtod as the
 * reference for hard roundings and compares bit patterns.
 */
#include "common/typed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

TEST(Answers, RealsAndWholeNumbers) {
    struct Case {
        std::string text;
        std::optional<double> real;
        std::optional<long long> whole;
    };
    // "1e15" is a real but not a whole number, because parseWhole refuses magnitudes from 1e15 up.
    // "5.0" and "1e3" are whole because the value decides, not the spelling.
    const Case cases[] = {
        {"5", 5, 5},          {" -3 ", -3, -3},     {"+7", 7, 7},
        {"2.5", 2.5, std::nullopt},                 {".5", 0.5, std::nullopt},
        {"40000", 40000, 40000},                    {"5.0", 5, 5},
        {"1e3", 1000, 1000},  {"1e15", 1e15, std::nullopt},
        {"", std::nullopt, std::nullopt},           {"abc", std::nullopt, std::nullopt},
        {"9x", std::nullopt, std::nullopt},         {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},          {"1e", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},        {"1e999", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},        {"inf", std::nullopt, std::nullopt},
        {"5.", 5, 5},         {"-2.5E-1", -0.25, std::nullopt},
        {"  ", std::nullopt, std::nullopt},         {"1,5", std::nullopt, std::nullopt},
        // Under the range of a real reads as 0 or a subnormal; over it is
        // no number.
        {"1e-400", 0, 0},     {"-1e-400", 0, 0},    {"4.9e-324", 4.9e-324, std::nullopt},
        {"+2.5E1", 25, 25},   {"1.8e308", std::nullopt, std::nullopt},
        {"1.7976931348623157e308", 1.7976931348623157e308, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(common::parseReal(c.text), c.real);
        EXPECT_EQ(common::parseWhole(c.text), c.whole);
    }
}

// Read in place, each number is the double strtod makes of it, to the bit.
TEST(Answers, RealsReadAsStrtodReadsThem) {
    for (const char* text : {"0.1", "2.675", "100005001208120.375", "9007199254740993", "1e23", "8.98846567431158e307",
                             "2.2250738585072011e-308", "2.4703282292062327e-324", "123456789012345678901234567890",
                             "0.000000000000000000000000000000000000001", "-0", "7.038531e-26"}) {
        SCOPED_TRACE(text);
        const auto v = common::parseReal(text);
        ASSERT_TRUE(v);
        const double want = std::strtod(text, nullptr);
        // Bytes are compared because == would accept +0 for "-0" and so miss a lost sign.
        EXPECT_EQ(std::memcmp(&*v, &want, sizeof want), 0) << *v << " " << want;
    }
}

}  // namespace
