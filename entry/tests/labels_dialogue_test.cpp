// Choice 2 of PX-ENTRY on the virtual console: the labels screens and the
// labels file they write.
#include <gtest/gtest.h>

#include "entry/tests/fixture.h"
#include "survey/conventions.h"

namespace {

using namespace entry_test;
using dialogue::blanks;
using entry::Entry;
using testing_support::TempDir;

// The lines of a file written with CR LF ends.
std::vector<std::string> fileLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
    return out;
}

// A page's rows down to its last non-blank one.
std::vector<std::string> pageWith(EntryConsole& con, std::string_view text) {
    for (const auto& p : con.pages())
        if (p.find(text) != std::string::npos) return dialogue::lines(p);
    return {};
}

TEST(EntryLabels, RefusedWhileNoVariableIsDefined) {
    EntryConsole con("2\nx");
    EXPECT_EQ(entry::runEntry(con), 0);
    EXPECT_EQ(con.unreadInput(), 0u);
    auto rows = pageWith(con, "Variables must be defined");
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[17], "   Choice ?");
    EXPECT_EQ(rows[18], "");
    EXPECT_EQ(rows[19], "   Variables must be defined before labels are written");
    EXPECT_EQ(rows[20], "");
    EXPECT_EQ(rows[21], "   Press ENTER to continue");
    EXPECT_EQ(con.log().bells, 1);
}

TEST(EntryLabels, LabelsTypedAndTheFileWritten) {
    TempDir d;
    std::string script = "\n";                                              // after the explanation
    script += "Sex of respondent\n2\nMale\nFemale\n";                     // SEX
    script += "Age of the respondent in years\n0\n";                      // AGE: label cut to 25
    script += "\n-3\n";                                                    // V3: empty label, no values
    script += "Agreement\nmany\n12\n";                                     // V4: asked again, then 12
    for (int j = 1; j <= 12; ++j) script += j == 5 ? "Strongly agree a lot\n" : "L" + std::to_string(j) + "\n";
    script += "labels.txt\n\n";
    EntryConsole con(script);
    Entry e(con);
    defineNames(e, {"SEX", "AGE", "V3", "V4"});
    survey::NormalColours(con);
    e.enterLabels();
    EXPECT_EQ(con.unreadInput(), 0u);

    std::vector<std::string> expected = {
        R"("SEX","Sex of respondent")", R"("SEX","Male")", R"("SEX","Female")",
        R"("AGE","Age of the respondent in ")", R"("V3","")", R"("V4","Agreement")",
    };
    for (int j = 1; j <= 12; ++j)
        expected.push_back(j == 5 ? R"("V4","Strongly agree a")" : "\"V4\",\"L" + std::to_string(j) + "\"");
    EXPECT_EQ(fileLines(d.read("labels.txt")), expected);
    EXPECT_EQ(e.state().labelsLines.lines(), expected);

    auto explanation = pageWith(con, "Writing Variable Labels");
    ASSERT_GE(explanation.size(), 24u);
    EXPECT_EQ(explanation[0], kTitle);  // on row 1 on this module's own screens
    EXPECT_EQ(explanation[1], kTildes);
    EXPECT_EQ(explanation[4], "Writing Variable Labels");
    EXPECT_EQ(explanation[5], std::string(23, '~'));
    EXPECT_EQ(explanation[7], "Each variable may have ONE variable label and up to EIGHT value labels");
    EXPECT_EQ(explanation[21], "tables, particularly of PX-CROSS [Cross-Tabulation tables]");
    EXPECT_EQ(explanation[23], "Press ENTER to proceed ..");

    EXPECT_EQ(pageWith(con, "Variable               SEX"),
              (std::vector<std::string>{"", "Variable               SEX", "",
                                        "Variable label      ?  Sex of respondent", "", "No of VALUE labels  ?  2", "",
                                        "Label  1 is :          Male", "", "Label  2 is :          Female"}));
    auto v4 = pageWith(con, "Variable               V4");
    ASSERT_GE(v4.size(), 7u);
    EXPECT_EQ(v4[5], "No of VALUE labels  ?  many");
    EXPECT_EQ(v4[6], "No of VALUE labels  ?  12");

    auto written = pageWith(con, "now written to disk");
    EXPECT_EQ(written, (std::vector<std::string>{kTitle, kTildes, "", "", "Specify filename for labels", "",
                                                 "Include both the DRIVE and the EXTENSION e.g. a:myfile.txt "
                                                 "leaving no spaces..",
                                                 "", "Filename ? labels.txt", "", "labels.txt now written to disk", "",
                                                 "Press ENTER to continue"}));
}

TEST(EntryLabels, InputFieldsArePaintedInTheInputColours) {
    // Input ends at the first value label, so its screen stays.
    EntryConsole con("\nSex\n2\n");
    Entry e(con);
    defineNames(e, {"SEX"});
    survey::NormalColours(con);
    EXPECT_THROW(e.enterLabels(), platform::InputEnded);
    EXPECT_EQ(con.attrAt(24, 2), kBlackOnGrey);  // the name
    EXPECT_EQ(con.attrAt(24, 4), kBlackOnGrey);  // the 25 columns of the label field
    EXPECT_EQ(con.attrAt(48, 4), kBlackOnGrey);
    EXPECT_EQ(con.attrAt(49, 4), kWhiteOnBlue);
    EXPECT_EQ(con.attrAt(24, 6), kBlackOnGrey);  // one column for the count
    EXPECT_EQ(con.attrAt(25, 6), kWhiteOnBlue);
    EXPECT_EQ(con.row(8), "Label  1 is :");
    EXPECT_EQ(con.attrAt(24, 8), kBlackOnGrey);  // 16 columns for a value label
    EXPECT_EQ(con.attrAt(39, 8), kBlackOnGrey);
    EXPECT_EQ(con.attrAt(40, 8), kWhiteOnBlue);
    EXPECT_EQ(con.whereX(), 24);
    EXPECT_EQ(con.whereY(), 8);
}

TEST(EntryLabels, NoMoreThanTwoHundredLinesAreBuilt) {
    TempDir d;
    // A needs its own line and B's: room for 198 value labels.
    std::string script = "\n\n199\n198\n";
    for (int j = 0; j < 198; ++j) script += "v\n";
    script += "\n1\n0\nl.txt\n\n";
    EntryConsole con(script);
    Entry e(con);
    defineNames(e, {"A", "B"});
    e.enterLabels();
    EXPECT_EQ(con.unreadInput(), 0u);
    const auto lines = fileLines(d.read("l.txt"));
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), R"("B","")");
    auto a = pageWith(con, "Room for at most 198 value labels");
    ASSERT_FALSE(a.empty());
    auto b = pageWith(con, "Room for at most 0 value labels");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[5], "No of VALUE labels  ?  1");
    EXPECT_EQ(b[6], "     Room for at most 0 value labels (200 labels lines in all).  Try again..");
    EXPECT_EQ(b[7], "No of VALUE labels  ?  0");
}

TEST(EntryLabels, AFailedWriteAsksAgainAndLeavesTheOldFile) {
    TempDir d;
    d.write("old.txt", "old\r\n");
    ASSERT_EQ(::chmod((d.path() + "/old.txt").c_str(), 0444), 0);
    EntryConsole con("\n\n0\nnodir/l.txt\n\nold.txt\n\nl.txt\n\n");
    Entry e(con);
    defineNames(e, {"A"});
    e.enterLabels();
    EXPECT_EQ(con.unreadInput(), 0u);
    EXPECT_EQ(d.read("l.txt"), "\"A\",\"\"\r\n");
    EXPECT_EQ(d.read("old.txt"), "old\r\n");
    const std::vector<std::string> failure = {kTitle, kTildes, "", "", "Error in writing to disk", "",
                                              "Press ENTER for a further attempt"};
    int failures = 0;
    for (const auto& p : con.pages()) failures += dialogue::lines(p) == failure;
    EXPECT_EQ(failures, 2);
    // After a failure the question comes back without the title block.
    auto again = pageWith(con, "Filename ? old.txt");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], "Specify filename for labels");
    EXPECT_EQ(con.log().bells, 2);
}

// Regression: ESC, which the console hands over alone as a way out of a
// question, was stored as a label and used as a file name.
TEST(EntryLabels, EscapeWasStoredAsALabelAndAsAFileName) {
    TempDir d;
    EntryConsole con("\n\x1b\n1\n\x1b\n\x1b\n\nl.txt\n\n");
    Entry e(con);
    defineNames(e, {"A"});
    e.enterLabels();
    EXPECT_EQ(con.unreadInput(), 0u);
    EXPECT_EQ(d.read("l.txt"), "\"A\",\"\"\r\n\"A\",\"\"\r\n");
    EXPECT_FALSE(d.exists("\x1b"));
    EXPECT_EQ(con.log().bells, 1);  // the one failed write
}

}  // namespace
