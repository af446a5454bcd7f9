// Choice 3 of PX-ENTRY on the virtual console: the record screen, the value
// check, corrections, the raw data file and the names taken from a labels
// file.
#include <gtest/gtest.h>

#include "entry/tests/fixture.h"
#include "survey/conventions.h"
#include "survey/records.h"

namespace {

using namespace entry_test;
using dialogue::blanks;
using entry::Entry;
using testing_support::TempDir;

// Takes the first page that holds the text and gives an empty vector when none does, so callers
// check the size before indexing. The vector counts from 0 while the console counts rows from 1:
// page[1] is the row that con.row(2) gives.
std::vector<std::string> pageWith(EntryConsole& con, std::string_view text) {
    for (const auto& p : con.pages())
        if (p.find(text) != std::string::npos) return dialogue::lines(p);
    return {};
}

const std::string kCheck = "Record 1 complete.  Are all entries correct   [Y]es  [N]o";

// Common set-up for tests whose variables are already defined. Members are built in the order
// declared, not in that of the initialiser list: e is constructed on con, so con has to stay above
// it.
struct RecordRun {
    explicit RecordRun(const std::string& script, const std::vector<std::string>& names = {"SEX", "AGE", "VOTE"})
        : con(script), e(con) {
        // With names defined, enterRecords goes straight to the record screen. With none it first
        // asks for a labels file, which would use up the script's values as file names.
        defineNames(e, names);
        survey::NormalColours(con);
    }
    TempDir dir;
    EntryConsole con;
    Entry e;
};

TEST(EntryRecords, RecordScreenAndTheRawDataFile) {
    // Values and file names end with a newline, the y and n answers are single keys. Each record
    // takes three values and a y at the check; then y asks for another record and n ends the pass.
    // After the file name, the last newline answers "Press ENTER to continue".
    RecordRun r("1\n12\n-1\ny" "y" "2\n0\n5\ny" "n" "data.txt\n\n");
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    EXPECT_EQ(r.dir.read("data.txt"), "1,12,-1\r\n2,0,5\r\n");
    auto first = pageWith(r.con, "RECORD   1");
    ASSERT_GE(first.size(), 24u);
    // A cell is 16 columns wide: the name in 10, a gap, then the value from the 12th, left-aligned
    // with its sign. So the values start in columns 12, 28 and 44.
    EXPECT_EQ(first[1], "SEX        1    AGE        12   VOTE       -1");
    EXPECT_EQ(first[23], "Another record    [Y]es  [N]o");
    auto written = pageWith(r.con, "Specify filename to which you want to write the data");
    EXPECT_EQ(written, (std::vector<std::string>{kTitle, kTildes, "", "",
                                                 "Specify filename to which you want to write the data", "",
                                                 "Include both the DRIVE and the EXTENSION e.g. a:myfile.txt "
                                                 "leaving no spaces..",
                                                 "", "Filename ? data.txt", "", "data.txt now written to disk", "",
                                                 "Press ENTER to continue"}));
}

TEST(EntryRecords, CellsAndTheCheckQuestion) {
    // Input ends at the check question, so the record screen stays.
    RecordRun r("1\n12\n-1\n", {"SEX", "AGE", "VOTE", "Q4", "Q5", "Q6"});
    // The exception leaves the screen as it stood when the script ran out, which lets the rows and
    // colours be read directly from the console instead of from its stored pages.
    EXPECT_THROW(r.e.enterRecords(), platform::InputEnded);
    EXPECT_EQ(r.con.row(1), "RECORD   1");
    // The three answers fill SEX, AGE and VOTE. A name is drawn before its value is asked for, so
    // Q4 already stands here without one.
    EXPECT_EQ(r.con.row(2), "SEX        1    AGE        12   VOTE       -1   Q4");
    EXPECT_EQ(r.con.attrAt(1, 2), kRedOnGrey);
    EXPECT_EQ(r.con.attrAt(10, 2), kRedOnGrey);  // the name filled out to 10 columns
    EXPECT_EQ(r.con.attrAt(11, 2), kWhiteOnBlue);
    EXPECT_EQ(r.con.attrAt(12, 2), kWhiteOnBlue);
    EXPECT_EQ(r.con.row(3), "");  // Q6 not reached
}

TEST(EntryRecords, CheckQuestionOnRowTwentyFour) {
    RecordRun r("1\n12\n-1\n");
    // Here the answers match the three default variables, so the next thing to read input is the
    // check question, which has rung the bell once.
    EXPECT_THROW(r.e.enterRecords(), platform::InputEnded);
    EXPECT_EQ(r.con.row(24), kCheck);
    EXPECT_EQ(r.con.log().bells, 1);
}

TEST(EntryRecords, RefusedValuesAreAskedAgain) {
    // 3a, 123456 (too long to be kept whole), an empty value and a lone minus.
    RecordRun r("3a\n123456\n\n1\n-\n7\nyn" "d.txt\n\n", {"SEX", "AGE"});
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    // One value per variable, each as typed.
    EXPECT_EQ(r.dir.read("d.txt"), "1,7\r\n");
    // One delay for each refused value: three for SEX and one for AGE. The message is gone from
    // the finished page, so it has to be looked for in the screen as it was at each delay.
    ASSERT_EQ(r.con.delays(), 4u);
    EXPECT_EQ(r.con.rowAtDelay(0, 2), "SEX       ERROR!");
    // The message covers six columns; the sixth digit typed stays until AGE's cell is drawn.
    EXPECT_EQ(r.con.rowAtDelay(1, 2), "SEX       ERROR!6");
    EXPECT_EQ(r.con.rowAtDelay(2, 2), "SEX       ERROR!6");
    // Drawing AGE's name from column 17 has now overwritten the 6, and SEX shows the value
    // accepted at its fourth attempt.
    EXPECT_EQ(r.con.rowAtDelay(3, 2), "SEX        1    AGE       ERROR!");
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.con.log().delays[k], 2000);
    auto page = pageWith(r.con, "RECORD   1");
    ASSERT_GE(page.size(), 2u);
    EXPECT_EQ(page[1], "SEX        1    AGE        7");
    EXPECT_EQ(r.con.log().bells, 5);  // four refusals and the check question
}

TEST(EntryRecords, CorrectionByName) {
    // Each n at the check question opens a correction. An unknown name repeats the name question,
    // so age follows without another n; a refused value goes back to the check question, so the
    // final y accepts the record.
    RecordRun r("1\n12\n-1\n"
                "nnope\n"   // not a variable: the message, then the name question again
                "age\n35\n"  // accepted: the check question comes back
                "nvote\n3a\n"  // refused: VOTE keeps -1
                "yn" "d.txt\n\n");
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    EXPECT_EQ(r.dir.read("d.txt"), "1,35,-1\r\n");
    ASSERT_EQ(r.con.delays(), 2u);
    // The name was typed as nope: it is put in capitals before it is looked up, which is why age
    // and vote find AGE and VOTE.
    EXPECT_EQ(r.con.rowAtDelay(0, 24), "NOPE not found - choose again ..");
    EXPECT_EQ(r.con.rowAtDelay(0, 2), "SEX        1    AGE        12   VOTE       -1");
    EXPECT_EQ(r.con.rowAtDelay(1, 2), "SEX        1    AGE        35   VOTE      ERROR!");
    EXPECT_EQ(at(r.con.rowAtDelay(1, 24), 40, 20), "Correct entry ? 3a");
    auto page = pageWith(r.con, "RECORD   1");
    ASSERT_GE(page.size(), 24u);
    // The cell shows the value kept, not the one refused.
    EXPECT_EQ(page[1], "SEX        1    AGE        35   VOTE       -1");
}

TEST(EntryRecords, NamesRetrievedFromALabelsFileWhenNoneAreDefined) {
    TempDir d;
    d.writeLines("SURVEY.TXT", {R"("A","a")", R"("A","1")", R"("B","b")", R"("B","1")", R"("B","2")"});
    EntryConsole con("b:nofile\n\nb:survey\n\n" "1\n2\nyn" "d.txt\n\n");
    // No defineNames here: an Entry without variables is what makes enterRecords ask for a labels
    // file before the first record.
    Entry e(con);
    survey::NormalColours(con);
    e.enterRecords();
    EXPECT_EQ(con.unreadInput(), 0u);
    // Five entries give two variables, since entries that repeat a name belong to the same one.
    // The record therefore asks for two values, the 1 and 2 of the script.
    EXPECT_EQ(e.state().variables(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(d.read("d.txt"), "1,2\r\n");
    // The name typed is shown in capitals with .TXT added: b:nofile becomes B:NOFILE.TXT.
    EXPECT_EQ(pageWith(con, "Error in retrieving"),
              (std::vector<std::string>{kTitle, kTildes, "", "", "Error in retrieving B:NOFILE.TXT", "",
                                        "Press ENTER for a further attempt"}));
    auto retrieved = pageWith(con, "now retrieved");
    // This page follows a failed attempt, so the question starts at the top without the title and
    // the tildes.
    EXPECT_EQ(retrieved, (std::vector<std::string>{"Specify filename for labels", "",
                                                   "Include both the DRIVE and the EXTENSION e.g. a:myfile.txt "
                                                   "leaving no spaces..",
                                                   "", "Filename ? b:survey", "", "", "B:SURVEY.TXT now retrieved", "",
                                                   "Press ENTER to continue"}));
    auto record = pageWith(con, "RECORD   1");
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[1], "A          1    B          2");
}

TEST(EntryRecords, LabelsFilesThatGiveNoUsableNamesAreRefused) {
    TempDir d;
    d.writeLines("OPEN.TXT", {R"("A","a")", R"("A","1")", R"("B)"});
    d.write("EMPTY.TXT", "");
    std::string many;
    // 51 different names, one more than a record can hold, so the count alone causes the refusal.
    for (int i = 1; i <= 51; ++i) many += "\"V" + std::to_string(i) + "\",\"x\"\r\n";
    d.write("MANY.TXT", many);
    // Each refused file takes two answers, its name and the ENTER at the error page; the question
    // then returns until ESC is given.
    EntryConsole con("open\n\nempty\n\nmany\n\n\x1b\n");
    Entry e(con);
    e.enterRecords();  // ESC leaves without a record
    EXPECT_EQ(con.unreadInput(), 0u);
    // A refused file must leave no names behind, not even those read before the fault was met,
    // such as A in OPEN.TXT.
    EXPECT_TRUE(e.state().firstNameEmpty());
    EXPECT_EQ(e.state().recordLines.count(), 0u);
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {"OPEN.TXT", "Entry 3 has no closing quote after its name"},
        {"EMPTY.TXT", "It holds no variables"},
        {"MANY.TXT", "It holds 51 variables; a record holds at most 50"},
    };
    for (const auto& [name, why] : reasons) {
        auto page = pageWith(con, "Error in retrieving " + name);
        ASSERT_GE(page.size(), 6u) << name;
        EXPECT_EQ(page[5], why);
        EXPECT_EQ(page[7], "Press ENTER for a further attempt");
    }
}

TEST(EntryRecords, APassEndsAtTwoHundredRecords) {
    std::string script;
    for (int i = 1; i < 200; ++i) script += std::to_string(i % 7) + "\nyy";
    // Record 200 has the value 200 % 7 = 4. Its check is answered with y, but no "Another record"
    // question follows: the newline added next answers the ENTER prompt that stands in its place.
    script += "4\ny";
    script += "\nd.txt\n\n";
    RecordRun r(script, {"A"});
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    std::string expected;
    for (int i = 1; i <= 200; ++i) expected += std::to_string(i % 7) + "\r\n";
    EXPECT_EQ(r.dir.read("d.txt"), expected);
    auto last = pageWith(r.con, "RECORD 200");
    ASSERT_GE(last.size(), 24u);
    EXPECT_EQ(last[23], "Record 200 is the last of this pass.  Press ENTER to write the file");
}

// Regression: with many long values a record line passed the 255 characters
// a reader takes, and the last variables' values were lost to every module.
TEST(EntryRecords, RecordLongerThanAReaderTakesLostItsLastValues) {
    std::vector<std::string> names;
    std::string script;
    // 43 values of five characters and 42 commas make 257 characters, two over the limit, although
    // each value is valid by itself and 43 variables are allowed.
    for (int i = 1; i <= 43; ++i) {
        names.push_back("V" + std::to_string(i));
        script += "-1234\n";
    }
    // The first y is turned down because of the length and the check question returns. Shortening
    // V1 from -1234 to 1 saves four characters, so the line is 253 long and the second y is
    // accepted.
    script += "y" "nv1\n1\n" "yn" "d.txt\n\n";
    RecordRun r(script, names);
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    ASSERT_EQ(r.con.delays(), 1u);
    EXPECT_EQ(r.con.rowAtDelay(0, 24), "The record is over 255 characters: shorten a value");
    std::string line = "1";
    for (int i = 2; i <= 43; ++i) line += ",-1234";
    ASSERT_LE(line.size(), survey::kMaxRecordLine);
    EXPECT_EQ(r.dir.read("d.txt"), line + "\r\n");
}

TEST(EntryRecords, AFailedWriteAsksAgain) {
    // The first name points into a directory that does not exist. The script types no values again
    // after the failure, so the record has to be kept until a write succeeds.
    RecordRun r("1\n2\n3\nyn" "nodir/d.txt\n\n" "d.txt\n\n");
    r.e.enterRecords();
    EXPECT_EQ(r.con.unreadInput(), 0u);
    EXPECT_EQ(r.dir.read("d.txt"), "1,2,3\r\n");
    EXPECT_EQ(pageWith(r.con, "Error in writing to disk"),
              (std::vector<std::string>{kTitle, kTildes, "", "", "Error in writing to disk", "",
                                        "Press ENTER for a further attempt"}));
}

}  // namespace
