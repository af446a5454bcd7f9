#include "common/typed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Answers, RealsAndWholeNumbers) {
    struct Case {
        std::string text;
        std::optional<double> real;
        std::optional<long long> whole;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(common::parseReal(c.text), c.real);
        EXPECT_EQ(common::parseWhole(c.text), c.whole);
    }
}

}  // namespace
