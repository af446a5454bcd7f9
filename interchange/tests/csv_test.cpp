// CSV reading: separators, RFC 4180 quoting, encodings and column kinds.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "interchange/csv.h"
#include "interchange/mapping.h"
#include "tests/support/testdir.h"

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
        // Regression: bounded by what a record may hold, not by the memory.
        {"a\n" + std::string(2'000'002, ',') + "\n", "line 2: more than 1,000,000 fields"},
        {"a\n\"" + std::string((64 << 20) + 1, 'x') + "\"\n", "line 2: a field of more than 64 MiB"},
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

TEST(ReadCsv, RegressionOnlyFiniteDecimalNumbersAreNumbersAndNullIsMissing) {
    Progress quiet("", -1);
    DataSet d;
    std::string error;
    // inf, -Infinity and nan would have gone into the data as numbers the
    // modules read as 0; SPSS writes #NULL! for a missing value.
    ASSERT_TRUE(readCsvText("a,b,c,d\n1,inf,nan,#NULL!\n2,-Infinity,3,4\n#NULL!,1,NA,x\n", d, quiet, error)) << error;
    EXPECT_FALSE(d.vars[0].isString);
    EXPECT_TRUE(isSystemMissing(d.vars[0].values[2]));
    EXPECT_TRUE(d.vars[1].isString);
    EXPECT_TRUE(d.vars[2].isString);
    ASSERT_TRUE(d.vars[3].isString);
    VariablePlan p = planVariable(d.vars[3], SourceKind::Csv);
    EXPECT_EQ(p.valueLabels, (std::vector<std::string>{"4", "x"})) << "#NULL! is no text category";
}

// The same CSV read from memory and from a file through windows of a few
// bytes: fields, quotes, line ends and UTF-8 sequences cut by a window's end.
TEST(ReadCsv, AFileReadThroughASmallWindowGivesWhatTheWholeTextGives) {
    const std::string texts[] = {
        "\xEF\xBB\xBFid;town;score\r\n1;\"Z\xC3\xBCrich\r\nnord\";3,5\r\n2;\"say \"\"hi\"\"\";NA\r\n\r\n3;\xE2\x82\xAC;4\r\n",
        "t,n\nZ\xFCrich,1\nBern,2\n",  // Latin-1
    };
    testing_support::TempDir dir;
    Progress quiet("", -1);
    for (const std::string& text : texts) {
        DataSet whole, windowed;
        std::string error;
        ASSERT_TRUE(readCsvText(text, whole, quiet, error)) << error;
        dir.write("w.csv", text);
        for (std::size_t window : {1, 2, 3, 7, 64}) {
            ASSERT_TRUE(readCsvFile(dir.path() + "/w.csv", windowed, quiet, error, -1, window)) << window << error;
            ASSERT_EQ(windowed.vars.size(), whole.vars.size());
            EXPECT_EQ(windowed.cases, whole.cases);
            for (std::size_t k = 0; k < whole.vars.size(); ++k) {
                const SourceVariable &a = whole.vars[k], &b = windowed.vars[k];
                EXPECT_EQ(b.name, a.name) << window;
                EXPECT_EQ(b.texts, a.texts) << window;
                EXPECT_EQ(b.textIndex, a.textIndex) << window;
                ASSERT_EQ(b.values.size(), a.values.size());
                for (std::size_t r = 0; r < a.values.size(); ++r)
                    EXPECT_TRUE(b.values[r] == a.values[r] || (std::isnan(a.values[r]) && std::isnan(b.values[r])));
            }
        }
    }
    DataSet d;
    std::string error;
    ASSERT_TRUE(readCsvText(texts[0], d, quiet, error));
    EXPECT_EQ(d.vars[1].texts[0], "Z\xC3\xBCrich\r\nnord");
    EXPECT_EQ(d.vars[2].values[0], 3.5);
    ASSERT_TRUE(readCsvText(texts[1], d, quiet, error));
    EXPECT_EQ(d.vars[0].texts[0], "Z\xC3\xBCrich");
}

TEST(ReadCsv, RegressionAHugeSparseFileIsRefusedFromItsFirstWindow) {
    // 100 GB of NUL bytes that take no room on the disk: held whole as
    // text, the file ended the program with bad_alloc.
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/sparse.csv";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, off_t{100} << 30) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system holds no sparse file of 100 GB";
    }
    ::close(fd);
    Progress quiet("", -1);
    DataSet d;
    std::string error;
    EXPECT_FALSE(readCsvFile(path, d, quiet, error));
    EXPECT_NE(error.find("NUL bytes"), std::string::npos) << error;
}

TEST(ReadCsv, ATextColumnOfMoreTextsThanASurveyLabelsKeepsNone) {
    std::string text = "id,n\n";
    for (int i = 0; i < 1000; ++i) text += "case" + std::to_string(i) + "," + std::to_string(i % 3) + "\n";
    Progress quiet("", -1);
    DataSet d;
    std::string error;
    ASSERT_TRUE(readCsvText(text, d, quiet, error)) << error;
    EXPECT_TRUE(d.vars[0].tooManyTexts);
    EXPECT_TRUE(d.vars[0].texts.empty());
    VariablePlan p = planVariable(d.vars[0], SourceKind::Csv);
    EXPECT_EQ(p.kind, Kind::LeftOut);
    EXPECT_EQ(p.changes.back(), "left out: more than 299 different texts need more than 300 labels entries");
}

}  // namespace
