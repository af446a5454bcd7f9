// The CSV writer: RFC 4180 quoting, numbers that read back exactly, code
// page 437 text as UTF-8, and appending runs to one file.
#include "common/csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/testdir.h"

namespace {

TEST(CsvField, QuotedWhereAReaderCouldMisreadIt) {
    // An empty field stays bare. The field that is a single quote becomes four: the opening one,
    // the doubled one and the closing one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Male", "Male"},
        {"18-29", "18-29"},
        {" padded ", "\" padded \""},
        {"a;b", "\"a;b\""},
        {"tab\there", "\"tab\there\""},
        {"North, coast", "\"North, coast\""},
        {"6\" tall", "\"6\"\" tall\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(common::csvField(text), want) << text;
}

TEST(CsvNumber, ShortestTextThatReadsBackTheSameDouble) {
    // Doubles near 1e14 lie 1/64 apart, so 100005001208120.38 is already closest to the .375 value
    // and the third decimal is dropped.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "-0"},
        {12, "12"},
        {0.1, "0.1"},
        {200.0 / 3, "66.66666666666667"},
        {100005001208120.375, "100005001208120.38"},
        {1e22, "1e+22"},
        {5e-324, "5e-324"},
        {-2.5e-7, "-2.5e-07"},
        {HUGE_VAL, "Inf"},
        {-HUGE_VAL, "-Inf"},
        {NAN, "NaN"},
    };
    for (const auto& [v, want] : cases) {
        EXPECT_EQ(common::csvNumber(v), want);
        // NaN never equals itself, so only finite values are read back. Since -0.0 == 0.0, the
        // sign of zero is checked by the text comparison alone.
        if (std::isfinite(v)) {
            EXPECT_EQ(std::strtod(want.c_str(), nullptr), v) << want;
        }
    }
}

TEST(CsvRecord, Cp437TextBecomesUtf8) {
    common::CsvRecord r;
    // Bytes above 7F each become two bytes in UTF-8. The empty() call shows up as two adjacent
    // commas, and only the field with a comma of its own is quoted.
    r.text("M\x81nchen").text("\xE4x\xFD").number(0.5).whole(-32768).empty().text("a,b");
    EXPECT_EQ(r.line(), "M\xC3\xBCnchen,\xCE\xA3x\xC2\xB2,0.5,-32768,,\"a,b\"\r\n");
}

TEST(CsvAppender, HeaderOnceAndRunsAppendedToOneFile) {
    testing_support::TempDir d;
    auto rows = [](double v) { return std::vector<common::CsvRecord>{common::CsvRecord().text("t").number(v)}; };
    {
        common::CsvAppender out;
        ASSERT_TRUE(out.open("out.csv", {"table", "value"}));
        EXPECT_TRUE(out.append(rows(1)));
        EXPECT_TRUE(out.append(rows(2)));
    }
    {
        // The first appender's destructor has closed its descriptor by now. This one finds a file
        // that is not empty, so it owes no header and its row follows the earlier two.
        common::CsvAppender out;
        ASSERT_TRUE(out.open("out.csv", {"table", "value"}));
        EXPECT_TRUE(out.append(rows(3)));
    }
    EXPECT_EQ(d.read("out.csv"), "table,value\r\nt,1\r\nt,2\r\nt,3\r\n");
}

TEST(CsvAppender, AFileThatCannotBeOpenedSaysWhy) {
    testing_support::TempDir d;
    common::CsvAppender out;
    EXPECT_FALSE(out.open("no/such/dir/out.csv", {"x"}));
    EXPECT_EQ(out.error(), "No such file or directory");
    // The failed open leaves the descriptor at -1, so append() returns false before it builds or
    // writes anything.
    EXPECT_FALSE(out.append({common::CsvRecord().whole(1)}));
    common::CsvAppender dir;
    // A directory exists but cannot be opened for writing, so this takes a different errno from
    // the missing path above.
    EXPECT_FALSE(dir.open(d.path(), {"x"}));
    EXPECT_EQ(dir.error(), "Is a directory");
}

}  // namespace
