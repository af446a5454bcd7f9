// PX-FREQ1's save dialogue and the results file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "freq/freq.h"
#include "freq/tests/fixture.h"
#include "platform/terminal/virtual_console.h"

namespace {

using namespace dialogue;
using platform::InputEnded;
using platform::VirtualConsole;
using testing_support::TempDir;

// The answer to this question is a single key that is not echoed, so the screen row equals this
// text exactly and can be searched for and compared whole.
const std::string kSaveQuestion = "Save results in output file  [Y]es [N]o ?";
// In the heading each title is quoted and one blank stands between them. In the data rows only the
// label is quoted, and the five numbers follow as fields nine wide without a separator; the
// adjacent literals in the expected rows show one field each.
const std::string kHeading = R"("    Label" "   Value " "Frequency" "  Percent" "   Valid%" "   Cumul%")";

// Runs PX-FREQ1 through one analysis; returns the rows of the table screen
// from its first save question on.
std::vector<std::string> saveDialogue(VirtualConsole& con) {
    // The checks here are EXPECT, not ASSERT: a failure is recorded and the rows still go back to
    // the caller, whose comparison then shows what was on the screen.
    EXPECT_EQ(freq::runFreq(con), 0);
    // Answers left over mean that the program asked fewer questions than the script assumes. Too
    // few answers would end the run with InputEnded instead.
    EXPECT_EQ(con.unreadInput(), 0u);
    auto pages = con.pages();
    EXPECT_EQ(pages.size(), 4u);
    // Counted from 0, page 2 is the table screen; the page after it is the variable screen, where
    // x ends the program.
    auto rows = lines(pages.at(2));
    int q = find(rows, kSaveQuestion);
    EXPECT_NE(q, -1);
    // If the question was not found, q is -1 and the whole page is returned, because begin() - 1
    // would be undefined.
    return {rows.begin() + (q < 0 ? 0 : q), rows.end()};
}

// SEX over DATA.TXT with 9 missing, then the given answers to the save dialogue.
std::string exampleScript(const std::string& save) { return kOpen + "nsex\n9\n\n" + save + "x"; }

// The last line gets its CR LF too, so the comparisons demand a closing line end in the file.
std::string crlf(const std::vector<std::string>& ls) {
    std::string s;
    for (const auto& l : ls) s += l + "\r\n";
    return s;
}

// Comparing the full set of names, not just looking for one, also catches a leftover temporary or
// a second results file.
std::set<std::string> filesIn(const TempDir& d) { return testing_support::entries(d.path()); }

// After the table the script gives y at the key question, a and ENTER for the drive, y and ENTER
// to accept the proposed name, and ENTER at the wait after saving.
TEST(ResultsFile, SavedUnderTheProposedName) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    VirtualConsole con(exampleScript("ya\ny\n\n"));
    auto rows = saveDialogue(con);
    const std::vector<std::string> expected = {
        kSaveQuestion,
        "",
        "Drive (e.g. A:  B:  C: ) ? a",
        "",
        "Save results in A:SEX.TXT  [Y]es  [N]o  ? y",
        "",
        "",
        "Results now saved in A:SEX.TXT",
    };
    EXPECT_EQ(rows, expected);
    // A: stands for the current directory.
    EXPECT_EQ(d.read("SEX.TXT"),
              crlf({kHeading, "",
                    "\"Male    \"" "        1" "        2" "     50.0" "     66.7" "     66.7",
                    "\"Female  \"" "        2" "        1" "     25.0" "     33.3" "    100.0"}));
    EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT", "SEX.TXT"}));
    EXPECT_EQ(con.log().bells, 0);
}

// Percent divides by all cases, Valid% by the cases without the missing code. Cumul% is rounded
// from the running count, not added up from rounded rows: with 1, 3, 7 the second step is 2 / 3 =
// 66.7, not 33.3 + 33.3 = 66.6.
TEST(ResultsFile, ContentFollowsTheTable) {
    struct Case {
        std::string what;
        std::vector<std::string> values;
        std::string missing;
        std::vector<std::string> lines;  // after the heading and the empty line
    };
    // Rows run from the lowest to the highest valid value, with zeros for gaps such as 2 in 1, 3,
    // 7. A missing code inside that range keeps its row: with 2 missing, two valid cases remain,
    // so its Valid% is 2 / 2 = 100.0 and Cumul% runs 50.0, 150.0, 200.0. When the range starts at
    // 0 the labels shift by one, so 1 takes Female instead of Male.
    const Case cases[] = {
        {"labels cut to 8, or eight blanks past the last entry",
         {"1", "3", "7"},
         "9",
         {
             "\"Male    \"" "        1" "        1" "     33.3" "     33.3" "     33.3",
             "\"Female  \"" "        2" "        0" "      0.0" "      0.0" "     33.3",
             "\"Age grou\"" "        3" "        1" "     33.3" "     33.3" "     66.7",
             "\"Under 30\"" "        4" "        0" "      0.0" "      0.0" "     66.7",
             "\"30 to 50\"" "        5" "        0" "      0.0" "      0.0" "     66.7",
             "\"Over 50 \"" "        6" "        0" "      0.0" "      0.0" "     66.7",
             "\"        \"" "        7" "        1" "     33.3" "     33.3" "    100.0",
         }},
        {"missing code inside the range",
         {"1", "2", "2", "3"},
         "2",
         {
             "\"Male    \"" "        1" "        1" "     25.0" "     50.0" "     50.0",
             "\"Female  \"" "        2" "        2" "     50.0" "    100.0" "    150.0",
             "\"Age grou\"" "        3" "        1" "     25.0" "     50.0" "    200.0",
         }},
        {"value 0 takes the first label", {"0", "0", "1"}, "9",
         {
             "\"Male    \"" "        0" "        2" "     66.7" "     66.7" "     66.7",
             "\"Female  \"" "        1" "        1" "     33.3" "     33.3" "    100.0",
         }},
        {"no valid value: heading and empty line only", {"9", "9"}, "9", {}},
        // Regression: 23 of 80 (28.75 %) was written 28.7, through a double just below the half.
        {"exact half percentages round up",
         [] {
             // resize fills only the new places: 23 ones, 55 twos up to 78 cases, 2 nines up to
             // 80. Of 80, 23 is 28.75 and 55 is 68.75, both exact halves in the second decimal; of
             // the 78 valid cases they are 29.5 and 70.5.
             std::vector<std::string> v(23, "1");
             v.resize(78, "2");
             v.resize(80, "9");
             return v;
         }(),
         "9",
         {
             "\"Male    \"" "        1" "       23" "     28.8" "     29.5" "     29.5",
             "\"Female  \"" "        2" "       55" "     68.8" "     70.5" "    100.0",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        writeLabels(d);
        writeValues(d, c.values);
        // The empty line after the save key answers the drive question with no drive, so the
        // proposal accepted by the next y is plain SEX.TXT.
        VirtualConsole con(kOpen + "nsex\n" + c.missing + "\n\ny\ny\n\nx");
        EXPECT_EQ(freq::runFreq(con), 0);
        std::vector<std::string> all = {kHeading, ""};
        all.insert(all.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(d.read("SEX.TXT"), crlf(all));
    }
}

TEST(ResultsFile, DriveAnswerFormsTheProposal) {
    struct Case {
        std::string drive, proposed;
    };
    // A single letter a or d becomes a capital with a colon added, while a single e only gets the
    // colon and stays lower case. The answer b:x is first cut to b: and then gives B:SEX.TXT.
    const Case cases[] = {
        {"a", "A:SEX.TXT"},  {"d", "D:SEX.TXT"},  {"C:", "C:SEX.TXT"}, {"c:", "C:SEX.TXT"},
        {"e", "e:SEX.TXT"},  {"E:", "E:SEX.TXT"}, {"b:x", "B:SEX.TXT"},  // the answer is cut to 2
        {"", "SEX.TXT"},     // no drive: the current directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1", "1", "2", "9"});
        VirtualConsole con(exampleScript("y" + c.drive + "\ny\n\n"));
        auto rows = saveDialogue(con);
        // Guards the fixed indexes up to rows[7] below. ASSERT leaves the whole test, so the
        // remaining cases do not run after a short dialogue.
        ASSERT_GE(rows.size(), 8u);
        // With an empty drive the expected text would end in a blank, but screen rows are compared
        // without trailing blanks; shown brings the two into the same form.
        EXPECT_EQ(rows[2], shown("Drive (e.g. A:  B:  C: ) ? " + c.drive));
        EXPECT_EQ(rows[4], "Save results in " + c.proposed + "  [Y]es  [N]o  ? y");
        EXPECT_EQ(rows[7], "Results now saved in " + c.proposed);
        // Whichever of these drives is named, the file lands in the working directory, without the
        // drive in its name.
        EXPECT_TRUE(d.exists("SEX.TXT"));
    }
}

// Regression: the proposed name took a variable's name from the labels file
// as it stood, so a name such as ..\PWN saved the results as ../PWN.TXT, in
// the folder above. Separators, a drive's colon and points are not taken.
TEST(ResultsFile, RegressionAVariableNameMadeTheResultsFilesPath) {
    struct Case {
        std::string name, drive, proposed, file;
    };
    const Case cases[] = {
        {"..\\PWN", "", "___PWN.TXT", "___PWN.TXT"},
        {"../PWN", "a", "A:___PWN.TXT", "___PWN.TXT"},
        {"C:PWN", "", "C_PWN.TXT", "C_PWN.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program runs one level below the temporary directory, so a name that climbs out of
        // work still lands inside top, where the last check of the loop can see it.
        TempDir top;
        std::filesystem::create_directory("work");
        std::filesystem::current_path("work");
        top.writeLines("work/LABELS.TXT", {"\"" + c.name + "\",\"Hostile\"", R"("X","Yes")", R"("X","No")"});
        top.write("work/DATA.TXT", "1\r\n1\r\n2\r\n9\r\n");
        VirtualConsole con(kOpen + "n" + c.name + "\n9\n\ny" + c.drive + "\ny\n\nx");
        auto rows = saveDialogue(con);
        ASSERT_GE(rows.size(), 8u);
        EXPECT_EQ(rows[4], "Save results in " + c.proposed + "  [Y]es  [N]o  ? y");
        EXPECT_EQ(rows[7], "Results now saved in " + c.proposed);
        EXPECT_TRUE(top.exists("work/" + c.file));
        // Only work may be in the upper folder; a results file beside it would mean that the name
        // had been followed as a path.
        EXPECT_EQ(filesIn(top), std::set<std::string>{"work"});
    }
}

TEST(ResultsFile, AnotherNameIsTakenExactlyAsTyped) {
    struct Case {
        std::string typed, file;
    };
    const Case cases[] = {
        {"Out.Res", "Out.Res"},
        {"lower", "lower"},  // no ".TXT" added, no upper-casing
        // Longer than the old field of 25: taken whole, as a path elsewhere must be.
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1", "1", "2", "9"});
        VirtualConsole con(exampleScript("ya\nn\n" + c.typed + "\n\n"));
        auto rows = saveDialogue(con);
        // The typed name replaces the whole proposal: the drive a answered before is not put in
        // front of it, and the closing message repeats the name unchanged.
        const std::vector<std::string> expected = {
            kSaveQuestion,
            "",
            "Drive (e.g. A:  B:  C: ) ? a",
            "",
            "Save results in A:SEX.TXT  [Y]es  [N]o  ? n",
            "",
            "Name of output file ? " + c.typed,
            "",
            "Results now saved in " + c.file,
        };
        EXPECT_EQ(rows, expected);
        // The exact set also proves that no SEX.TXT was written once the proposal was declined.
        EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT", c.file}));
        // The 4 extra characters are the two CR LF pairs, one ending the heading and one for the
        // empty line. Only the start is compared, as the rows are covered by other tests.
        EXPECT_EQ(d.read(c.file).substr(0, kHeading.size() + 4), kHeading + "\r\n\r\n");
    }
}

TEST(ResultsFile, OtherAnswersAskAgain) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    // q and ENTER at the key question; x, an empty line and " y" at the line question.
    VirtualConsole con(exampleScript("q\nya\nx\n\n y\nyes\n\n"));
    // The key question comes three times because q and ENTER are refused before y. At the line
    // question the first character decides: " y" begins with a blank and is refused, while yes is
    // accepted.
    auto rows = saveDialogue(con);
    const std::vector<std::string> expected = {
        kSaveQuestion,
        kSaveQuestion,
        kSaveQuestion,
        "",
        "Drive (e.g. A:  B:  C: ) ? a",
        "",
        "Save results in A:SEX.TXT  [Y]es  [N]o  ? x",
        "Save results in A:SEX.TXT  [Y]es  [N]o  ?",
        "Save results in A:SEX.TXT  [Y]es  [N]o  ?  y",
        "Save results in A:SEX.TXT  [Y]es  [N]o  ? yes",
        "",
        "",
        "Results now saved in A:SEX.TXT",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(d.exists("SEX.TXT"));
    // Asking again is silent; the bell goes with error messages such as the one for an empty name.
    EXPECT_EQ(con.log().bells, 0);
}

TEST(ResultsFile, NoMeansNoFile) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    VirtualConsole con(exampleScript("n"));
    auto rows = saveDialogue(con);
    // The n takes effect as a key, without ENTER, and adds no further row to the table screen.
    EXPECT_EQ(rows, std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT"}));
}

// Regression: F1 at the drive question and at the wait after saving gave
// only the generic text. What the drive question's help tells as the way
// out (N, no name, then N) must lead out with nothing written.
TEST(ResultsFile, HelpAtTheDriveAndTheSavedWaitTellsWhatTheyTakeAndTheWayOut) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    VirtualConsole con(platform::typedText(exampleScript("ya\ny\n\n")));
    std::vector<std::string> help;
    // Recording has to be set up before the run, since the texts are gathered while the dialogue
    // is being played.
    recordHelp(con, help);
    saveDialogue(con);
    for (const char* says : {"The drive for the results file, A: to E:", "To save nothing after all, answer N",
                             "The table is saved in the file named above. ENTER goes back"})
        EXPECT_TRUE(std::any_of(help.begin(), help.end(), [&](const std::string& h) { return h.find(says) != std::string::npos; }))
            << says;

    // After y come an empty drive, an empty line that makes the name question repeat, n, an empty
    // name that rings the bell and returns to the save question, and n to leave.
    VirtualConsole out(exampleScript("y\n\nn\n\nn"));
    saveDialogue(out);
    // SEX.TXT is here from the first run in the same directory; the second run must add no name to
    // the set.
    EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT", "SEX.TXT"}));
    EXPECT_EQ(out.log().bells, 1);  // the empty name's message
}

TEST(ResultsFile, AnExistingFileIsReplacedWhole) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    // The old content is far longer than the 189 bytes of the new, so writing over it without
    // truncating would leave a tail of x behind.
    d.write("SEX.TXT", std::string(5000, 'x'));
    VirtualConsole con(exampleScript("ya\ny\n\n"));
    saveDialogue(con);
    EXPECT_EQ(d.read("SEX.TXT"),
              crlf({kHeading, "",
                    "\"Male    \"" "        1" "        2" "     50.0" "     66.7" "     66.7",
                    "\"Female  \"" "        2" "        1" "     25.0" "     33.3" "    100.0"}));
    EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT", "SEX.TXT"}));
}

TEST(ResultsFile, FileThatCannotBeWrittenIsReportedAndAskedAgain) {
    struct Case {
        std::string what, save, message;
    };
    // The first two names fail when the file is to be written. The last two could be written but
    // are refused, because saving there would destroy the survey's own input.
    const Case cases[] = {
        {"directory that does not exist", "ya\nn\nNODIR\\X.TXT\n", " Results could not be saved in NODIR\\X.TXT "},
        {"drive that does not exist", "yf\ny\n", " Results could not be saved in f:SEX.TXT "},
        {"the raw data file", "ya\nn\nDATA.TXT\n", " DATA.TXT is a file being read.  Choose another name .. "},
        {"the labels file", "yc\nn\nLABELS.TXT\n", " LABELS.TXT is a file being read.  Choose another name .. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string row = shown(blanks(4) + c.message);
        {
            // While the save question waits again: the message in the error highlight.
            TempDir d;
            writeLabels(d);
            writeValues(d, {"1", "1", "2", "9"});
            VirtualConsole con(kOpen + "nsex\n9\n\n" + c.save);
            // The script stops right after the failed save, so the run ends by exception at the
            // repeated question and the console still holds that screen for inspection.
            EXPECT_THROW(freq::runFreq(con), InputEnded);
            auto rows = con.rows();
            int m = find(rows, row);
            ASSERT_NE(m, -1);
            // Rows in the vector count from 0, while attrAt takes column and row counted from 1.
            const int r = m + 1;
            EXPECT_EQ(con.attrAt(4, r), 0x1F);
            EXPECT_EQ(con.attrAt(5, r), 0x74);
            // The highlight covers the message with its own leading and trailing blank. For
            // f:SEX.TXT the message has 41 characters and fills columns 5 to 45.
            EXPECT_EQ(con.attrAt(static_cast<int>(4 + c.message.size()), r), 0x74);
            EXPECT_EQ(con.log().bells, 1);
            EXPECT_EQ(rows.at(static_cast<std::size_t>(m - 1)), "");
            EXPECT_EQ(rows.at(static_cast<std::size_t>(m + 1)), "");
            EXPECT_EQ(rows.at(static_cast<std::size_t>(m + 2)), kSaveQuestion);
            // The highlight must not carry over to the question that follows.
            EXPECT_EQ(con.attrAt(1, r + 2), 0x1F);
        }
        {
            // N then leaves the dialogue; nothing was written and the input files are whole.
            TempDir d;
            writeLabels(d);
            writeValues(d, {"1", "1", "2", "9"});
            const std::string labels = d.read("LABELS.TXT");
            VirtualConsole con(exampleScript(c.save + "n"));
            auto rows = saveDialogue(con);
            EXPECT_EQ(rows.back(), kSaveQuestion);
            // The message, an empty row and the repeated question are the last three rows, hence
            // the offset of 3.
            EXPECT_EQ(find(rows, row), static_cast<int>(rows.size()) - 3);
            EXPECT_EQ(filesIn(d), (std::set<std::string>{"DATA.TXT", "LABELS.TXT"}));
            EXPECT_EQ(d.read("DATA.TXT"), "1\r\n1\r\n2\r\n9\r\n");
            EXPECT_EQ(d.read("LABELS.TXT"), labels);
        }
    }
}

TEST(ResultsFile, ASecondTryCanSucceed) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    // After the refusal the dialogue starts over at the save question, so the second try has to
    // give the drive again.
    VirtualConsole con(exampleScript("ya\nn\nDATA.TXT\nya\ny\n\n"));
    auto rows = saveDialogue(con);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back(), "Results now saved in A:SEX.TXT");
    EXPECT_TRUE(d.exists("SEX.TXT"));
    EXPECT_EQ(d.read("DATA.TXT"), "1\r\n1\r\n2\r\n9\r\n");
}

}  // namespace
