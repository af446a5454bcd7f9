// CSV reading: separators, RFC 4180 quoting, encodings and column kinds.

#include <gtest/gtest.h>

#include "interchange/csv.h"
#include "interchange/mapping.h"

namespace {

using namespace interchange;

TEST(SplitCsv, QuotingAndSeparators) {
    struct Case {
        std::string text;
        char sep;
        std::vector<std::vector<std::string>> records;
    } cases[] = {
        {"a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}},
        {"a;b\n\"x;y\";\"say \"\"hi\"\"\"\n", ';', {{"a", "b"}, {"x;y", "say \"hi\""}}},
        {"a\tb\n\"two\nlines\"\t\n", '\t', {{"a", "b"}, {"two\nlines", ""}}},
        {"a,b\n\n1,2", ',', {{"a", "b"}, {"1", "2"}}},  // a blank line is no record
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> records;
        char sep = 0;
        std::string error;
        ASSERT_TRUE(splitCsv(c.text, records, sep, error)) << error;
        EXPECT_EQ(sep, c.sep);
        EXPECT_EQ(records, c.records);
    }
}

TEST(ReadCsv, KindsEncodingsAndFaults) {
    Progress quiet("", -1);
    DataSet d;
    std::string error;
    ASSERT_TRUE(readCsvText("\xEF\xBB\xBFid,score,town\n1,2.5,Z\xC3\xBCrich\n2,NA,Bern\n3,,\n", d, quiet, error));
    ASSERT_EQ(d.vars.size(), 3u);
    EXPECT_EQ(d.cases, 3u);
    EXPECT_EQ(d.vars[0].name, "id");
    EXPECT_FALSE(d.vars[1].isString);
    EXPECT_EQ(d.vars[1].values[0], 2.5);
    EXPECT_TRUE(isSystemMissing(d.vars[1].values[1]));
    EXPECT_TRUE(isSystemMissing(d.vars[1].values[2]));
    EXPECT_TRUE(d.vars[2].isString);
    EXPECT_EQ(d.vars[2].texts[d.vars[2].textIndex[0]], "Z\xC3\xBCrich");
    // Regression: NA, as R writes a missing text, is missing in a text column too.
    ASSERT_TRUE(readCsvText("sex,n\n\"male\",1\nNA,2\n\"female\",3\n", d, quiet, error));
    ASSERT_TRUE(d.vars[0].isString);
    VariablePlan sex = planVariable(d.vars[0], SourceKind::Csv);
    EXPECT_EQ(sex.valueLabels, (std::vector<std::string>{"female", "male"}));
    EXPECT_TRUE(sex.anyMissing);
    // Not UTF-8: read as Latin-1.
    ASSERT_TRUE(readCsvText("t\nZ\xFCrich\n", d, quiet, error));
    EXPECT_EQ(d.vars[0].texts[0], "Z\xC3\xBCrich");
    // Regression: a spreadsheet's Latin-1 is Windows-1252 (the euro sign, a
    // dash), not C1 control characters; what it leaves free is "?".
    ASSERT_TRUE(readCsvText("t\n5\x80 \x96 \x81\n", d, quiet, error));
    EXPECT_EQ(d.vars[0].texts[0], "5\xE2\x82\xAC \xE2\x80\x93 ?");
    struct Bad {
        std::string text, why;
    } bad[] = {
        {"", "empty"},
        {"\r\n\r\n", "empty"},
        {"a,b\n1,2\n3\n", "line 3 has 1 fields where the header has 2"},
        {"a,b\n1,\"2\n", "not closed"},
        {"a,b\n\"1\"x,2\n", "after a closing quote"},
        // Regression: a binary file or a spreadsheet's UTF-16 text read as Latin-1 fields.
        {std::string("\x7F" "ELF\x02\x01\0\0,\n\0,\0\n", 14), "NUL bytes"},
        {std::string("\xFF\xFEn\0r\0\t\0a\0\r\0\n\0", 14), "UTF-16"},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(readCsvText(b.text, d, quiet, error)) << b.text;
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }
}

TEST(ReadCsv, RegressionDecimalCommasOfASemicolonSpreadsheetAreNumbers) {
    // A spreadsheet that separates by semicolons or tabs writes 3500,5 for
    // 3500.5; with commas between fields a comma is never a decimal sign.
    Progress quiet("", -1);
    DataSet d;
    std::string error;
    struct Case {
        std::string text;
        bool numeric;
        double first;
    } cases[] = {
        {"nr;income\r\n1;3500,50\r\n2;-0,25\r\n3;\r\n", true, 3500.5},
        {"nr\tincome\n1\t3500,5\n2\t4200\n", true, 3500.5},
        {"nr;income\n1;3500.5\n2;4200\n", true, 3500.5},
        {"nr;income\n1;1.234,5\n", false, 0},  // neither form alone
        {"nr;income\n1;1,2,3\n", false, 0},
        {"nr,income\n1,\"3500,5\"\n", false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(readCsvText(c.text, d, quiet, error)) << c.text << error;
        ASSERT_EQ(d.vars.size(), 2u) << c.text;
        EXPECT_EQ(!d.vars[1].isString, c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_EQ(d.vars[1].values[0], c.first) << c.text;
        }
    }
    ASSERT_TRUE(readCsvText(cases[0].text, d, quiet, error));
    EXPECT_EQ(d.vars[1].values[1], -0.25);
    EXPECT_TRUE(isSystemMissing(d.vars[1].values[2]));
}

}  // namespace
