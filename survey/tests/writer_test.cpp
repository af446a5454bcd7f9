// The survey files as the entry module writes them, read back by the readers
// every analysis module uses: both sides must agree on each format.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "survey/labelsfile.h"
#include "survey/records.h"
#include "survey/writer.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

// The tests build lines with the writing functions, store them and pass them to the readers, so a
// change of format on one side alone fails here. The lists that collect lines are filled to their
// limits, and the checks on typed values and names are run over tables. The last tests recover
// names from lines that may be damaged, and make writes fail to see that the old file survives.
// Files are written under bare names and looked for in the test's temporary directory.
TEST(SurveyWriter, LabelsLinesReadBackAsWritten) {
    TempDir d;
    // Picked for what could break the format: an empty text, a comma and semicolon inside the
    // quotes, and a text of 25 characters, which the reader must return uncut.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"SEX", "Sex of respondent"}, {"SEX", "Male"}, {"SEX", ""}, {"AGE_1", "Age, in years; 5 groups"},
        {"Q2", std::string(25, 'x')},
    };
    std::vector<std::string> lines;
    for (const auto& [name, text] : entries) lines.push_back(survey::labelsLine(name, text));
    EXPECT_EQ(lines[0], R"("SEX","Sex of respondent")");
    EXPECT_EQ(lines[2], R"("SEX","")");
    ASSERT_EQ(survey::writeSurveyFile("labels.txt", lines), 0);
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    EXPECT_EQ(d.read("labels.txt"), bytes);

    survey::LabelsList list;
    ASSERT_EQ(survey::readLabelsFile(d.path() + "/labels.txt", list), survey::LabelsFileProblem::None);
    // Stops on a wrong count, since the loop uses the same number to index the expected entries,
    // which start at 0 while the list starts at 1.
    ASSERT_EQ(list.count(), static_cast<int>(entries.size()));
    for (int i = 1; i <= list.count(); ++i) {
        EXPECT_EQ(list.entry(i).name, entries[i - 1].first);
        EXPECT_EQ(list.entry(i).text, entries[i - 1].second);
    }
    // The three SEX lines in a row give the name once.
    EXPECT_EQ(list.variableNames(), (std::vector<std::string>{"SEX", "AGE_1", "Q2"}));
}

// Regression: a double quote typed into a label ended the text field there
// for every reader, and the rest of the label was lost.
TEST(SurveyWriter, QuoteInALabelCutTheLabelShortForTheReaders) {
    // labelsLine turns the double quotes into single ones, so the label keeps its length and the
    // only double quotes in the line are those around the two fields.
    const std::string line = survey::labelsLine("Q1", R"(The "best" one)");
    EXPECT_EQ(line, R"("Q1","The 'best' one")");
    EXPECT_EQ(survey::splitLabelsLine(line).text, "The 'best' one");
}

TEST(SurveyWriter, RecordLinesSplitIntoTheValuesWritten) {
    // The last record is 50 values of 5 characters and 49 commas, 299 in all. The splitter sees
    // 255 of them: 42 values with their commas take 252, and the 43rd is left as "-12".
    const std::vector<std::vector<std::string>> records = {
        {"1", "12", "-1"}, {"12345"}, {"2.5", "-0", "7"}, std::vector<std::string>(50, "-1234"),
    };
    for (const auto& values : records) {
        const std::string line = survey::recordLine(values);
        std::vector<std::string> fields;
        survey::splitRecord(line, [&](int, std::string_view f) {
            fields.emplace_back(f);
            return true;
        });
        // Compared with the shared limit, so the test follows it if it is changed.
        if (line.size() <= survey::kMaxRecordLine) {
            EXPECT_EQ(fields, values) << line;
        } else {
            // Too long to be read whole: the entry module never writes it.
            EXPECT_NE(fields, values) << line;
        }
    }
    EXPECT_EQ(survey::recordLine({"1", "12", "-1"}), "1,12,-1");
}

TEST(SurveyWriter, ListsKeepToTheirLimits) {
    survey::LabelsLines labels;
    for (std::size_t i = 0; i < survey::kMaxLabelsLines; ++i) ASSERT_TRUE(labels.add("A", "x"));
    EXPECT_EQ(labels.room(), 0u);
    EXPECT_FALSE(labels.add("A", "x"));
    // The refused line must not have been stored.
    EXPECT_EQ(labels.lines().size(), survey::kMaxLabelsLines);

    survey::RecordLines records;
    using Refused = survey::RecordLines::Refused;
    // 42 values of 5 characters make 251; 43 make 257.
    EXPECT_EQ(records.add(std::vector<std::string>(42, "-1234")), Refused::No);
    EXPECT_EQ(records.add(std::vector<std::string>(43, "-1234")), Refused::TooLong);
    // The record that was too long has not been counted, and the list still takes others after it.
    EXPECT_EQ(records.count(), 1u);
    while (!records.full()) ASSERT_EQ(records.add({"1"}), Refused::No);
    EXPECT_EQ(records.count(), survey::kMaxEntryRecords);
    // A full list has its own answer, so the caller can tell it from a record that is too long.
    EXPECT_EQ(records.add({"1"}), Refused::Full);
}

TEST(SurveyWriter, EntryValues) {
    struct Case {
        const char* value;
        bool taken;
    } cases[] = {
        {"1", true},     {"12", true},    {"-1", true},   {"12345", true}, {"2.5", true},  {".5", true},
        {"-0", true},    {"123456", false}, {"3a", false}, {"", false},     {"-", false},   {".", false},
        {"1-2", false},  {"1.2.3", false}, {"--1", false}, {" 1", false},   {"+1", false},  {"1,2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(survey::isEntryValue(c.value), c.taken) << '"' << c.value << '"';
}

TEST(SurveyWriter, LegalNames) {
    struct Case {
        const char* name;
        bool legal;
    } cases[] = {
        {"AGE_1", true}, {"2ND", true},  {"_", true},    {"RESPONDENT", true}, {"RESPONDENT1", false},
        {"", false},     {"A B", false}, {"A-B", false}, {"SEX?", false},      {"sex", false},
        {"A\"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(survey::isLegalName(c.name), c.legal) << '"' << c.name << '"';
}

TEST(SurveyWriter, NamesRecoveredFromLabelsLines) {
    struct Case {
        const char* line;
        std::optional<std::string> name;
    } cases[] = {
        {R"("SEX","Male")", "SEX"},
        {R"("""SEX","Male")", "SEX"},  // further quotes at the start are skipped
        {R"("","x")", ","},             // an empty name: the opening quote of the text is skipped too
        {R"(xSEX","Male")", "SEX"},     // the first character is dropped whatever it is
        {R"("SEX)", std::nullopt},
        {R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678","x")", std::nullopt},  // no quote in 35 characters
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(survey::labelsLineName(c.line), c.name) << c.line;

    std::vector<std::string> names;
    // Only neighbouring lines with the same name are joined: A, A, B, B, B gives A and B, while A,
    // B, A further down gives A twice. The names replace those of the previous call.
    EXPECT_EQ(survey::recoverNames({R"("A","a")", R"("A","1")", R"("B","b")", R"("B","1")", R"("B","2")"}, names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(survey::recoverNames({R"("A","a")", R"("B","b")", R"("A","a")"}, names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A"}));
    // The result is the number of the first line without a name, counted from 1, and 0 when all
    // have one. A failure also empties the names, even those already found.
    EXPECT_EQ(survey::recoverNames({R"("A","a")", R"("B)"}, names), 2);
    EXPECT_TRUE(names.empty());
}

TEST(SurveyWriter, LabelsLinesOfAFile) {
    TempDir d;
    // The byte order mark goes, and empty or blank lines are left out. The long line keeps 40
    // characters, 5 up to the opening quote of the text and 35 of the text, so its closing quote
    // is lost.
    d.write("L.TXT", "\xEF\xBB\xBF\"A\",\"a\"\r\n\r\n   \r\n\"B\",\"" + std::string(60, 'b') + "\"\r\n");
    std::vector<std::string> lines;
    ASSERT_EQ(survey::readLabelsLines(d.path() + "/L.TXT", lines), survey::LabelsFileProblem::None);
    EXPECT_EQ(lines, (std::vector<std::string>{"\"A\",\"a\"", "\"B\",\"" + std::string(35, 'b')}));

    std::string many;
    // One line more than the 300 a labels file may hold.
    for (int i = 0; i < 301; ++i) many += "\"A\",\"a\"\r\n";
    d.write("M.TXT", many);
    EXPECT_EQ(survey::readLabelsLines(d.path() + "/M.TXT", lines), survey::LabelsFileProblem::TooManyEntries);
    EXPECT_EQ(survey::readLabelsLines(d.path() + "/NONE.TXT", lines), survey::LabelsFileProblem::Unreadable);
}

TEST(SurveyWriter, AFailedWriteLeavesTheOldFile) {
    TempDir d;
    // A missing directory is an error; it is not created along the way.
    EXPECT_NE(survey::writeSurveyFile("nodir/x.txt", {"1"}), 0);
    EXPECT_FALSE(d.exists("nodir"));
    EXPECT_NE(survey::writeSurveyFile("Z:x.txt", {"1"}), 0);
    EXPECT_NE(survey::writeSurveyFile("", {"1"}), 0);
    // A file without any write bit is the old read-only file: refused even for root.
    d.write("old.txt", "old\r\n");
    // Asserted because with a writable file the refusal below would not be tested at all.
    ASSERT_EQ(::chmod((d.path() + "/old.txt").c_str(), 0444), 0);
    EXPECT_NE(survey::writeSurveyFile("old.txt", {"new"}), 0);
    EXPECT_EQ(d.read("old.txt"), "old\r\n");
    // The name is used as given: no extension, no change of case.
    EXPECT_EQ(survey::writeSurveyFile("b:survey", {"1"}), 0);
    EXPECT_EQ(d.read("survey"), "1\r\n");
    EXPECT_FALSE(d.exists("SURVEY.TXT"));
}

}  // namespace
