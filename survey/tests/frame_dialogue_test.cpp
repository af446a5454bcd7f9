// The opening dialogue and data reading of the frame on the virtual console,
// with a test body in place of a module's own part.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/terminal/virtual_console.h"
#include "survey/frame.h"
#include "tests/support/dialogue.h"

namespace {

using namespace dialogue;
using platform::InputEnded;
using platform::VirtualConsole;
using testing_support::TempDir;

using survey::Module;

// Character attributes as attrAt returns them. kError is the highlight of messages, so finding
// kNormal just before or after it tells a test where the highlight starts and stops.
constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kError = 0x74;

// PX-FREQ1's frame, the one most tests run.
const std::string kTitle = "PX-FREQ1            PANOPTIX";
// The tildes underline the two words of the title and skip the twelve blanks between them, so a
// change to the spacing of kTitle has to be made here too.
const std::string kTildes = "~~~~~~~~            ~~~~~~~~";
const std::string kDescription = "Performs frequency counts,barcharts of raw (nominal) data..";

// A module's frame with a test body; onAnalysis sees each analysis as the
// frame hands it over.
template <class F>
int runModule(VirtualConsole& con, Module module, F&& onAnalysis, std::int64_t maxCases = survey::kMaxCases) {
    // The case limit must be set before run, because the reading it bounds takes place inside run.
    // The frame lives only as long as this call, so a test body copies out what it wants to check
    // afterwards. The frame itself is passed along with each analysis so that a body can also
    // query it, for instance for its labels.
    survey::ModuleFrame frame(con, module);
    frame.setMaxCases(maxCases);
    return frame.run([&](survey::Analysis& a) { onAnalysis(frame, a); });
}

// Runs PX-FREQ1 to a regular end. The script has to lead the frame all the way out, which is why
// the scripts given here end in x. If the input runs out earlier, InputEnded escapes and the test
// fails instead of returning 0.
template <class F>
void runFrame(VirtualConsole& con, F&& onAnalysis, std::int64_t maxCases = survey::kMaxCases) {
    EXPECT_EQ(runModule(con, Module::Freq, onAnalysis, maxCases), 0);
}

// Runs the frame until the script runs out at a question; the screen then
// shows what the user sees while that question waits.
void runUntilScriptEnds(VirtualConsole& con, Module module = Module::Freq) {
    // The empty body is enough because these tests look only at the dialogue. The console belongs
    // to the caller and outlives the frame, so its screen can still be read after the exception
    // has unwound the run.
    EXPECT_THROW(runModule(con, module, [](survey::ModuleFrame&, survey::Analysis&) {}), InputEnded);
}

TEST(FrameDialogue, FirstScreenHasTitleBlockAndNoDescription) {
    // With an empty script the very first question already finds no input. The vector from rows()
    // counts from 0 while row numbers count from 1, so rows[5] is screen row 6, the one whereY
    // reports.
    TempDir d;
    VirtualConsole con("");
    runUntilScriptEnds(con);
    auto rows = con.rows();
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], kTitle);
    EXPECT_EQ(rows[2], kTildes);
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "");
    EXPECT_EQ(rows[5], "Name of raw data file  ?");
    for (int r = 7; r <= 25; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r - 1)], "") << "row " << r;
    // The prompt ends with a blank, so typing starts at column 26.
    EXPECT_EQ(con.whereX(), 26);
    EXPECT_EQ(con.whereY(), 6);
    EXPECT_EQ(con.attrAt(1, 1), kNormal);
    EXPECT_EQ(con.attrAt(80, 25), kNormal);
}

TEST(FrameDialogue, FileNotFoundMessagesAndTheQuestionAgain) {
    struct Case {
        std::string script, typed;
        int firstRow;  // row of the prompt that was answered wrongly
        std::string prompt, message;
    };
    // The second case answers the data question properly with "data", so its wrong answer falls on
    // the labels question at row 9. The twin case needs a file system that tells upper from lower
    // case: elsewhere the two writes in the loop would make one file and there would be no
    // ambiguity.
    const Case cases[] = {
        {"a:nope\n", "a:nope", 6, "Name of raw data file  ?", " File A:NOPE.TXT not found. Try again.. "},
        {"data\nnolab\n", "nolab", 9, "Name of labels file    ?", " File NOLAB.TXT not found.  Try again.. "},
        // Two files that differ only by case: neither is picked.
        {"twin\n", "twin", 6, "Name of raw data file  ?",
         " File TWIN.TXT is ambiguous: two files differ only by case.  Try again.. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1"});
        d.write("twin.txt", "1\r\n");
        d.write("TWIN.TXT", "2\r\n");
        VirtualConsole con(c.script);
        runUntilScriptEnds(con);
        const int r = c.firstRow;
        // The block of a refused answer is laid out from its prompt at row r: the answer stays as
        // typed, then a blank row, the message at r + 2, another blank row, and the same prompt at
        // r + 4.
        EXPECT_EQ(con.row(r), c.prompt + " " + c.typed);
        EXPECT_EQ(con.row(r + 1), "");
        // Four columns in the normal colours, then the message in red on light grey.
        EXPECT_EQ(con.row(r + 2), shown(blanks(4) + c.message));
        EXPECT_EQ(con.attrAt(4, r + 2), kNormal);
        // The message's own leading and closing blanks belong to the highlight, so the loop covers
        // the full length of the message from column 5. The row text drops trailing blanks, which
        // leaves the attributes as the only proof of the closing one.
        for (std::size_t col = 5; col < 5 + c.message.size(); ++col)
            EXPECT_EQ(con.attrAt(static_cast<int>(col), r + 2), kError) << "column " << col;
        EXPECT_EQ(con.log().bells, 1);
        EXPECT_EQ(con.row(r + 3), "");
        EXPECT_EQ(con.row(r + 4), c.prompt);
        EXPECT_EQ(con.attrAt(1, r + 4), kNormal);
    }
}

TEST(FrameDialogue, TypedFileNamesAreFormedAndOpenedWithoutRegardToCase) {
    struct Case {
        std::string typed, onDisk, formed;
    };
    // The formed name is in upper case and gets .TXT only if no extension was typed: "a:data"
    // becomes A:DATA.TXT, while "survey.dat" keeps its own. A drive letter stays in the shown name
    // although the file on disk is written without one.
    const Case cases[] = {
        {"a:data", "data.txt", "A:DATA.TXT"},
        {"survey.dat", "SURVEY.DAT", "SURVEY.DAT"},
        {"c:Mixed.Dat", "mixed.dat", "C:MIXED.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir d;
        writeLabels(d);
        d.write(c.onDisk, "1\r\n");
        VirtualConsole con(c.typed + "\nlabels\n");
        runUntilScriptEnds(con);
        // The variable screen names the file as the user formed it.
        EXPECT_EQ(con.row(2), kTitle + "           File: " + c.formed);
        EXPECT_EQ(con.log().bells, 0);
    }
}

// Regression: a name longer than 25 characters was cut, so a survey in
// another folder was "not found". It is taken whole, its folders matched
// without regard to case as the file name is.
TEST(FrameDialogue, LongPathsToAnotherFolderAreTakenWhole) {
    TempDir d;
    // The folders are created in mixed case and typed in lower case, so each part of the path has
    // to be matched, not just the last. The typed names are 32 and 28 characters long, both beyond
    // the old cut at 25.
    std::filesystem::create_directories(d.path() + "/Newcomer/Own/Data2027");
    d.write("Newcomer/Own/Data2027/survey.txt", "1\r\n");
    d.write("Newcomer/Own/Data2027/Labels.txt", "\"SEX\",\"Sex\"\r\n");
    VirtualConsole con("newcomer/own/data2027/survey.txt\nnewcomer/own/data2027/labels\n");
    runUntilScriptEnds(con);
    EXPECT_EQ(con.row(2), kTitle + "           File: NEWCOMER/OWN/DATA2027/SURVEY.TXT");
    EXPECT_EQ(con.log().bells, 0);
}

TEST(FrameDialogue, VariableScreenAndTheListKey) {
    struct Case {
        std::string key;
        std::vector<std::string> after;  // rows 9 on
    };
    // Only y in either case brings the list. Any other key tried here, q included, counts as no
    // and goes straight on to the variable question. The key works without ENTER, since no line
    // end follows it in the script.
    const Case cases[] = {
        {"y", {"", "SEX             AGE", "", "Variable ?"}},
        {"Y", {"", "SEX             AGE", "", "Variable ?"}},
        {"n", {"", "Variable ?"}},
        {"q", {"", "Variable ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1"});
        VirtualConsole con(kOpen + c.key);
        runUntilScriptEnds(con);
        // The rows up to the list question are the same in each case, and what the key brings
        // follows from row 9. Filling up to 25 rows with empty strings makes the comparison also
        // demand that nothing else is on the screen.
        std::vector<std::string> expected = {"", kTitle + "           File: DATA.TXT", kTildes, "", kDescription,
                                             "", "", kListQuestion};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.resize(25);
        EXPECT_EQ(con.rows(), expected);
        EXPECT_EQ(con.whereX(), 12);  // after "Variable ? "
    }
}

TEST(FrameDialogue, VariableListQuestionLeavesItsBlankForTheKey) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1"});
    VirtualConsole con(kOpen);
    runUntilScriptEnds(con);
    EXPECT_EQ(con.row(8), kListQuestion);
    // The row text gives no trailing blanks, so the blank left for the key can be checked only
    // through the cursor position.
    EXPECT_EQ(con.whereX(), 47);
    EXPECT_EQ(con.whereY(), 8);
}

TEST(FrameDialogue, LowerCaseNameFindsTheVariableAndIsShownUpperCased) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1"});
    VirtualConsole con(kOpen + "nsex\n");
    runUntilScriptEnds(con);
    // The echo keeps the user's spelling; the upper-cased name first appears in the missing value
    // question below.
    EXPECT_EQ(con.row(10), "Variable ? sex");
    EXPECT_EQ(con.row(11), "");
    EXPECT_EQ(con.row(12), "Missing Values should be integers in the range -32768..32767");
    EXPECT_EQ(con.row(13), "  e.g. [0]  [9]  [-1]   [ 0 by default ]");
    EXPECT_EQ(con.row(14), "");
    EXPECT_EQ(con.row(15), "Missing Values for SEX");
    // The name is filled out to 12 columns before the answer.
    EXPECT_EQ(con.whereX(), 32);
    EXPECT_EQ(con.whereY(), 15);
}

TEST(FrameDialogue, UnknownVariableGivesMessageListAndTheQuestionAgain) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1"});
    VirtualConsole con(kOpen + "nnosuch\n");
    runUntilScriptEnds(con);
    // This copy keeps the closing blank because its length gives the last highlighted column. The
    // row comparison below leaves it out, as trailing blanks are not part of a row's text.
    const std::string message = " The variable NOSUCH not found : select again .. ";
    EXPECT_EQ(con.row(10), "Variable ? nosuch");
    EXPECT_EQ(con.row(11), "");
    EXPECT_EQ(con.row(12), blanks(4) + " The variable NOSUCH not found : select again ..");
    EXPECT_EQ(con.attrAt(4, 12), kNormal);
    EXPECT_EQ(con.attrAt(5, 12), kError);
    EXPECT_EQ(con.attrAt(static_cast<int>(4 + message.size()), 12), kError);
    EXPECT_EQ(con.log().bells, 1);
    EXPECT_EQ(con.row(13), "");
    // The list comes even though the key n declined it earlier, and the question follows without
    // the list key being asked again.
    EXPECT_EQ(con.row(14), "SEX             AGE");
    EXPECT_EQ(con.attrAt(1, 14), kNormal);
    EXPECT_EQ(con.row(15), "");
    EXPECT_EQ(con.row(16), "Variable ?");
}

TEST(FrameDialogue, EmptyLabelsFileFindsNothingAndEscapeLeavesTheQuestion) {
    TempDir d;
    // An empty labels file is accepted as a file and simply has no variables, so each name typed
    // later is refused.
    d.write("LABELS.TXT", "");
    writeValues(d, {"1"});
    // Traced through: y shows the empty list, sex and age are both refused, Escape with ENTER
    // abandons the selection, and x at the list question of the fresh variable screen ends the
    // run. Only the two refused names ring the bell.
    VirtualConsole con(kOpen + "ysex\nage\n\x1b\nx");
    int analyses = 0;
    runFrame(con, [&](survey::ModuleFrame&, survey::Analysis&) { ++analyses; });
    EXPECT_EQ(analyses, 0);
    auto pages = con.pages();
    ASSERT_EQ(pages.size(), 3u);  // first screen, the selection, the variable screen again
    auto sel = lines(pages[1]);
    EXPECT_EQ(sel[7], kListQuestion);
    EXPECT_EQ(sel[8], "");
    EXPECT_EQ(sel[9], "");  // the empty list: only its two line ends
    EXPECT_EQ(sel[10], "");
    EXPECT_EQ(sel[11], "Variable ? sex");
    EXPECT_NE(find(sel, blanks(4) + " The variable SEX not found : select again .."), -1);
    EXPECT_NE(find(sel, blanks(4) + " The variable AGE not found : select again .."), -1);
    EXPECT_EQ(con.log().bells, 2);
    auto last = lines(pages[2]);
    ASSERT_GE(last.size(), 8u);
    EXPECT_EQ(last[1], kTitle + "           File: DATA.TXT");
    EXPECT_EQ(last[7], kListQuestion);
}

TEST(FrameDialogue, MissingValueAnswers) {
    struct Case {
        std::string answers;
        std::int16_t code;
        int bells;
    };
    // An answer whose first character cannot begin a number is refused with a bell: "x9" is asked
    // again and 7 taken, and " 9" is refused for its leading blank, after which an empty answer
    // gives 0. Once accepted, an answer is not refused for what follows: "9x" gives 0 without a
    // bell, not 9. A number beyond the range is held at its end, so 99999 becomes 32767.
    const Case cases[] = {
        {"\n", 0, 0},     {"-1\n", -1, 0},       {"9\n", 9, 0},  {"9x\n", 0, 0},
        {".5\n", 0, 0},   {"x9\n7\n", 7, 1},     {" 9\n\n", 0, 1}, {"-32768\n", -32768, 0},
        {"99999\n", 32767, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1"});
        // The final x is not part of the answer; it ends the run at the question that comes after
        // the analysis.
        VirtualConsole con(kOpen + "nsex\n" + c.answers + "x");
        std::vector<std::int16_t> codes;
        runFrame(con, [&](survey::ModuleFrame&, survey::Analysis& a) { codes.push_back(a.vars.at(0).missing); });
        // One analysis must have taken place before codes[0] may be read, hence the assertion that
        // stops the test.
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0], c.code);
        EXPECT_EQ(con.log().bells, c.bells);
        // Each refused answer brings the question again.
        auto sel = lines(con.pages().at(1));
        int asked = 0;
        // rfind with position 0 tests for a prefix only, and its comparison adds 1 for each line
        // that starts with the question.
        for (const auto& l : sel) asked += l.rfind("Missing Values for SEX", 0) == 0;
        EXPECT_EQ(asked, 1 + c.bells);
    }
}

TEST(FrameDialogue, ProgressCounterEndsAtColumn78) {
    struct Case {
        int records;
        std::string row1;
    };
    // The counter appears in steps of ten and shows the record about to be read. After 8 records
    // the next is 9 and nothing is shown; after 9 the next is 10. With 25 records the last number
    // is 20, as 30 would need 29 read. The blanks plus the digits come to 78 each time: 76 + 2 or
    // 73 + 5.
    const Case cases[] = {
        {8, ""},
        {9, blanks(76) + "10"},  // the number of the next record
        {25, blanks(76) + "20"},
        {10000, blanks(73) + "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        TempDir d;
        writeLabels(d);
        std::string data;
        for (int i = 0; i < c.records; ++i) data += "1,2\r\n";
        d.write("DATA.TXT", data);
        VirtualConsole con(kOpen + "nsex\n\nx");
        std::string row1, row2;
        // Starting from -1 makes a body that never ran differ from one that was given a count of
        // 0.
        std::int64_t n = -1;
        runFrame(con, [&](survey::ModuleFrame&, survey::Analysis& a) {
            // The screen has to be copied inside the body, while it still stands as the reading
            // left it; the frame goes on to another question before the run ends.
            row1 = con.row(1);
            row2 = con.row(2);
            n = a.n;
        });
        EXPECT_EQ(row1, c.row1);
        EXPECT_EQ(row2, kTitle + "           File: DATA.TXT");
        EXPECT_EQ(n, c.records);
    }
}

TEST(FrameDialogue, BlankLinesAreNoRecordsAndMaxCasesRecordsAreRead) {
    TempDir d;
    writeLabels(d);
    // Six lines but three records: the empty lines and the one of blanks are skipped. The limit
    // passed below is exactly 3, so this also shows that a file of just that many records is
    // accepted and that skipped lines do not count towards it.
    d.write("DATA.TXT", "1\r\n\r\n2\r\n   \r\n1\r\n\r\n");
    VirtualConsole con(kOpen + "nsex\n\nx");
    std::vector<std::int16_t> values;
    std::int64_t n = -1;
    runFrame(
        con,
        [&](survey::ModuleFrame&, survey::Analysis& a) {
            n = a.n;
            values = a.vars.at(0).values;
        },
        3);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 2, 1}));
}

TEST(FrameDialogue, DataThatCannotBeAnalysedReturnsToTheVariableScreen) {
    struct Case {
        std::string what, data;
        std::int64_t maxCases;
        std::string message;
    };
    // The last case has four records against a limit of 3. It is refused as a whole: the body is
    // not called with the first three.
    const Case cases[] = {
        {"empty file", "", survey::kMaxCases, " File DATA.TXT has no records.  Choose again .. "},
        {"blank lines only", "\r\n   \r\n\r\n", survey::kMaxCases, " File DATA.TXT has no records.  Choose again .. "},
        {"over MaxCases", "1\r\n2\r\n\r\n1\r\n2\r\n", 3, " File DATA.TXT has over 3 records. Choose again .. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string row = shown(blanks(4) + c.message);
        {
            // While ENTER is awaited: the message on row 25 in the error highlight.
            TempDir d;
            writeLabels(d);
            d.write("DATA.TXT", c.data);
            // The script answers the variable and the missing value and then stops, so the input
            // ends at the wait for ENTER with the message still on the screen.
            VirtualConsole con(kOpen + "nsex\n\n");
            int analyses = 0;
            auto body = [&](survey::ModuleFrame&, survey::Analysis&) { ++analyses; };
            // runModule is called directly because runUntilScriptEnds takes neither a case limit
            // nor a body that counts.
            EXPECT_THROW(runModule(con, Module::Freq, body, c.maxCases), InputEnded);
            EXPECT_EQ(analyses, 0);
            EXPECT_EQ(con.row(25), row);
            EXPECT_EQ(con.attrAt(4, 25), kNormal);
            EXPECT_EQ(con.attrAt(5, 25), kError);
            EXPECT_EQ(con.attrAt(static_cast<int>(4 + c.message.size()), 25), kError);
            EXPECT_EQ(con.log().bells, 1);
        }
        {
            // After ENTER: no table, and the variable screen again.
            TempDir d;
            writeLabels(d);
            d.write("DATA.TXT", c.data);
            // The third line end after the list key is the ENTER that dismisses the message.
            // Without it the x would meet that wait instead of the variable screen.
            VirtualConsole con(kOpen + "nsex\n\n\nx");
            int analyses = 0;
            runFrame(con, [&](survey::ModuleFrame&, survey::Analysis&) { ++analyses; }, c.maxCases);
            auto pages = con.pages();
            ASSERT_EQ(pages.size(), 3u);
            // The message is written on the selection's own page, as its last row, and the third
            // page is the variable screen that follows.
            EXPECT_EQ(lines(pages[1]).back(), row);
            EXPECT_EQ(analyses, 0);
            EXPECT_EQ(lines(pages[2]).at(7), kListQuestion);
        }
    }
}

TEST(FrameDialogue, OtherModulesShowTheirDescriptionOnBothScreens) {
    struct Case {
        Module module;
        std::string title, description;
    };
    const std::string tildes = "~~~~~~~~            ~~~~~~~~";
    const Case cases[] = {
        {Module::Cross, "PX-CROSS            PANOPTIX", "Constructs contingency tables from raw (nominal) data.."},
        {Module::Stats, "PX-STATS            PANOPTIX", "Performs common statistical measures on 1 or 2 variables"},
        {Module::Cases, "PX-CASES            PANOPTIX", "Creates sub-files based upon a selection of cases.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempDir d;
        writeLabels(d);
        writeValues(d, {"1"});
        {
            VirtualConsole con("");
            runUntilScriptEnds(con, c.module);
            // These modules show the description on row 5 of the first screen as well, which moves
            // the first question down to row 8. For PX-FREQ1 it stands on row 6, with no
            // description above it.
            std::vector<std::string> expected = {"", c.title, tildes, "", c.description, "", "",
                                                 "Name of raw data file  ?"};
            expected.resize(25);
            EXPECT_EQ(con.rows(), expected);
            EXPECT_EQ(con.whereX(), 26);
            EXPECT_EQ(con.whereY(), 8);
        }
        {
            VirtualConsole con(kOpen);
            runUntilScriptEnds(con, c.module);
            std::vector<std::string> expected = {"", c.title + "           File: DATA.TXT", tildes, "", c.description,
                                                 "", "", kListQuestion};
            expected.resize(25);
            EXPECT_EQ(con.rows(), expected);
        }
    }
}

// PX-STATS: reals, no above-20 flag, an empty first answer asked again and
// an empty second answer meaning one variable.
TEST(FrameDialogue, StatsReadsRealsAndTheSecondVariableIsOptional) {
    TempDir d;
    writeLabels(d);
    // The x in the second field does no harm to the count or the values, because only SEX, the
    // first field, is chosen. The value 25 would raise the above-20 flag in a module that keeps
    // it.
    d.write("DATA.TXT", "1.5,2\r\n-3e1,x\r\n25,7.25\r\n");
    // After n the empty line answers the first question and brings it again, sex is taken, the
    // next empty line declines a second variable, and 2.5 is the missing value. Despite the
    // wording of the hint on the screen, a fraction is kept as typed here.
    VirtualConsole con(kOpen + "n\nsex\n\n2.5\nx");
    std::vector<survey::ChosenVariable> vars;
    std::int64_t n = -1;
    EXPECT_EQ(runModule(con, Module::Stats, [&](survey::ModuleFrame&, survey::Analysis& a) {
                  vars = a.vars;
                  n = a.n;
              }),
              0);
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(vars[0].name, "SEX");
    EXPECT_EQ(vars[0].reals, (std::vector<double>{1.5, -30, 25}));
    EXPECT_TRUE(vars[0].values.empty());
    EXPECT_EQ(vars[0].missingReal, 2.5);
    EXPECT_FALSE(vars[0].above20);
    EXPECT_EQ(con.log().bells, 0);
    auto sel = lines(con.pages().at(1));
    ASSERT_GE(sel.size(), 18u);
    // Rows 9 to 18 of the selection page. The repeated first question follows directly on the next
    // row, with no message or list between, which agrees with the bell count of 0.
    EXPECT_EQ(std::vector<std::string>(sel.begin() + 8, sel.begin() + 18),
              (std::vector<std::string>{
                  "",
                  " First variable   i.e. X  ?",
                  " First variable   i.e. X  ?    sex",
                  "Second variable   i.e. Y  ?",
                  "",
                  "Missing Values should be integers in the range -32768..32767",
                  "  e.g. [0]  [9]  [-1]   [ 0 by default ]",
                  "",
                  "Missing Values for SEX         2.5",
                  "",
              }));
}

TEST(FrameDialogue, StatsSecondVariableNotFoundAsksTheSecondAgain) {
    TempDir d;
    writeLabels(d);
    d.write("DATA.TXT", "1,2.5\r\n3,-4\r\n");
    {
        VirtualConsole con(kOpen + "nsex\nnosuch\n");
        runUntilScriptEnds(con, Module::Stats);
        // Here the highlight ends with the last full stop: column 4 + size still has the error
        // colours and the next one is normal again.
        const std::string message = " The variable NOSUCH not found : select again ..";  // no final blank
        EXPECT_EQ(con.row(11), "Second variable   i.e. Y  ?    nosuch");
        EXPECT_EQ(con.row(13), blanks(4) + message);
        EXPECT_EQ(con.attrAt(static_cast<int>(4 + message.size()), 13), kError);
        EXPECT_EQ(con.attrAt(static_cast<int>(5 + message.size()), 13), kNormal);
        EXPECT_EQ(con.row(15), "SEX             AGE");
        // The first answer stands, and only the second question is repeated after the list. The
        // prompt has 27 characters and four blanks follow, which puts the cursor in column 32.
        EXPECT_EQ(con.row(17), "Second variable   i.e. Y  ?");
        EXPECT_EQ(con.whereX(), 32);
        EXPECT_EQ(con.log().bells, 1);
    }
    {
        // The missing values are asked for in the order the variables were chosen, so 1 goes to
        // SEX and -4 to AGE. Both codes also occur in the data and remain in reals: the frame
        // hands the code over next to the values and removes nothing itself.
        VirtualConsole con(kOpen + "nsex\nnosuch\nage\n1\n-4\nx");
        std::vector<survey::ChosenVariable> vars;
        EXPECT_EQ(runModule(con, Module::Stats, [&](survey::ModuleFrame&, survey::Analysis& a) { vars = a.vars; }),
                  0);
        ASSERT_EQ(vars.size(), 2u);
        EXPECT_EQ(vars[0].reals, (std::vector<double>{1, 3}));
        EXPECT_EQ(vars[1].name, "AGE");
        EXPECT_EQ(vars[1].reals, (std::vector<double>{2.5, -4}));
        EXPECT_EQ(vars[0].missingReal, 1);
        EXPECT_EQ(vars[1].missingReal, -4);
        auto sel = lines(con.pages().at(1));
        EXPECT_NE(find(sel, "Missing Values for SEX         1"), -1);
        EXPECT_NE(find(sel, "Missing Values for AGE         -4"), -1);
    }
}

// PX-CASES reads the records itself: the frame hands over the variable and
// its code with nothing read.
TEST(FrameDialogue, CasesGetsTheVariableWithoutReading) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "25"});
    {
        VirtualConsole con(kOpen + "nsex\n");
        runUntilScriptEnds(con, Module::Cases);
        EXPECT_EQ(con.row(10), "Variable ? sex");
        EXPECT_EQ(con.row(15), "Missing Values for SEX");
        // The 19 columns before the name, its 3 letters and 4 blanks make 26, so the answer starts
        // in column 27. The other modules fill the name out to 12 columns.
        EXPECT_EQ(con.whereX(), 27);  // the name as typed, then four blanks
    }
    VirtualConsole con(kOpen + "nsex\n-1\nx");
    std::vector<survey::ChosenVariable> vars;
    std::int64_t n = -1;
    std::vector<std::string> rows;
    EXPECT_EQ(runModule(con, Module::Cases, [&](survey::ModuleFrame&, survey::Analysis& a) {
                  vars = a.vars;
                  n = a.n;
                  rows = con.rows();
              }),
              0);
    ASSERT_EQ(vars.size(), 1u);
    // A count of 0 here means that nothing was read, not that the file is empty. For the same
    // reason the 25 in the data leaves above20 unset.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(vars[0].values.empty());
    EXPECT_EQ(vars[0].missing, -1);
    EXPECT_FALSE(vars[0].above20);
    EXPECT_EQ(rows.at(14), "Missing Values for SEX    -1");
    EXPECT_EQ(rows.at(1), "PX-CASES            PANOPTIX           File: DATA.TXT");
    EXPECT_EQ(con.transcript().find("Now reading in data"), std::string::npos);
}

// PX-CROSS needs both variables: an empty second answer is a name not found.
TEST(FrameDialogue, CrossAsksForTwoVariablesBothRequired) {
    TempDir d;
    writeLabels(d);
    d.write("DATA.TXT", "1,25\r\n2,3\r\n");
    {
        // After sex the empty line is looked up as a name and refused, which leaves two blanks in
        // the message where the name would stand. Only the second question is asked again, and age
        // answers it.
        VirtualConsole con(kOpen + "nsex\n\nage\n");
        runUntilScriptEnds(con, Module::Cross);
        EXPECT_EQ(con.row(10), " First variable ? sex");
        EXPECT_EQ(con.row(11), "Second variable ?");
        EXPECT_EQ(con.row(13), blanks(4) + " The variable  not found : select again ..");
        EXPECT_EQ(con.row(17), "Second variable ? age");
        EXPECT_EQ(con.row(22), "Missing Values for SEX");
        EXPECT_EQ(con.whereX(), 35);  // the name in 12 columns, then three blanks
        EXPECT_EQ(con.log().bells, 1);
    }
    VirtualConsole con(kOpen + "nsex\nage\n\n\nx");
    std::vector<survey::ChosenVariable> vars;
    EXPECT_EQ(runModule(con, Module::Cross, [&](survey::ModuleFrame&, survey::Analysis& a) { vars = a.vars; }), 0);
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].values, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(vars[1].values, (std::vector<std::int16_t>{25, 3}));
    // The flag is kept for each variable on its own: 25 sets it for AGE, while SEX with 1 and 2
    // stays without.
    EXPECT_FALSE(vars[0].above20);
    EXPECT_TRUE(vars[1].above20);
}

// Builds a labels file of exactly the given number of lines, one entry each. All of them carry the
// name V, so however long the file is, the list shows a single variable.
std::string labelsWithEntries(int entries) {
    std::string s;
    for (int i = 0; i < entries; ++i) s += i == 0 ? "\"V\",\"Many labels\"\r\n" : "\"V\",\"Value\"\r\n";
    return s;
}

TEST(FrameDialogue, LabelsFileOfMoreThan300EntriesIsRefused) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1"});
    // The two files lie on either side of the limit: 301 entries are refused and 300 are still
    // taken.
    d.write("BIG.TXT", labelsWithEntries(301));
    d.write("FULL.TXT", labelsWithEntries(300));
    {
        VirtualConsole con("data\nbig\n");
        runUntilScriptEnds(con);
        EXPECT_EQ(con.row(9), "Name of labels file    ? big");
        EXPECT_EQ(con.row(10), "");
        EXPECT_EQ(con.row(11), blanks(4) + " File BIG.TXT has over 300 entries.  Try again..");
        EXPECT_EQ(con.attrAt(5, 11), kError);
        EXPECT_EQ(con.log().bells, 1);
        EXPECT_EQ(con.row(12), "");
        EXPECT_EQ(con.row(13), "Name of labels file    ?");
    }
    {
        // A refused file leaves no entries behind: the next file's list is its own.
        VirtualConsole con("data\nbig\nlabels\ny");
        runUntilScriptEnds(con);
        EXPECT_EQ(con.row(10), "SEX             AGE");
    }
    {
        VirtualConsole con("data\nfull\ny");
        runUntilScriptEnds(con);
        EXPECT_EQ(con.row(2), kTitle + "           File: DATA.TXT");
        EXPECT_EQ(con.row(10), "V");
        EXPECT_EQ(con.log().bells, 0);
    }
}

TEST(FrameDialogue, EmptyLabelsLinesAreNoEntries) {
    TempDir d;
    // Six lines give four entries. AGE is the second variable and its first entry is the third,
    // both counted from 1; if the empty line before it counted, firstEntry would be 4.
    d.write("LABELS.TXT",
            "\"SEX\",\"Sex of respondent\"\r\n\"SEX\",\"Male\"\r\n\r\n\"AGE\",\"Age group\"\r\n\"AGE\",\"Under 30\"\r\n\r\n");
    d.write("DATA.TXT", "1,3\r\n");
    VirtualConsole con(kOpen + "yage\n\nx");
    survey::VariableRef ref;
    std::vector<std::int16_t> values;
    runFrame(con, [&](survey::ModuleFrame& frame, survey::Analysis& a) {
        ref = a.vars.at(0).ref;
        values = a.vars.at(0).values;
        // The labels belong to the frame, which is gone once runFrame returns, so their count is
        // checked inside the body.
        EXPECT_EQ(frame.labels().count(), 4);
    });
    EXPECT_EQ(ref.number, 2);
    EXPECT_EQ(ref.firstEntry, 3);
    // Variable number 2 selects the second field of the record "1,3", hence the single value 3.
    EXPECT_EQ(values, (std::vector<std::int16_t>{3}));
    EXPECT_EQ(lines(con.pages().at(1)).at(9), "SEX             AGE");
}

}  // namespace
