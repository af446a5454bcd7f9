// Whole PX-CASES runs on the virtual console: the questions, the result
// screen and the sub-file, checked against the lines an independent filter
// of the original selects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cases/cases.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"
#include "tests/support/testdir.h"

namespace {

using dialogue::find;
using dialogue::lines;
using platform::VirtualConsole;
using testing_support::TempDir;

const std::string kResultTitle = "PX-CASES                      PANOPTIX                  File: DATA.TXT";
const std::string kResultTildes = "~~~~~~~~                      ~~~~~~~~";

// ID and SCORE; the records hold SCORE 1, 2, 3 and the missing code 9, with
// every separator, so that the copies show they are unchanged.
const std::string kRecords = "101,1\r\n102, 2\r\n103;3\r\n104 9\r\n";

class CasesDialogue : public ::testing::Test {
protected:
    CasesDialogue() {
        dir_.writeLines("labels.txt", {R"("ID","Record number")", R"("SCORE","Score")", R"("SCORE","Low")",
                                       R"("SCORE","Middle")", R"("SCORE","High")"});
        dir_.write("data.txt", kRecords);
    }

    // One selection of SCORE with missing code 9 into SUB.TXT, then N and N.
    std::vector<std::string> run(const std::string& includeMissing, const std::string& limits,
                                 const std::string& ie, const std::string& name = "sub.txt\n") {
        return runScript("data\nlabels\nnscore\n9\n" + includeMissing + limits + ie + "\n" + name + "nn");
    }
    std::vector<std::string> runScript(const std::string& script) {
        VirtualConsole con(script);
        EXPECT_EQ(cases::runCases(con), 0);
        EXPECT_EQ(con.unreadInput(), 0u);
        bells_ = con.log().bells;
        finalBlank_ = con.screen().blank();
        return con.pages();
    }
    // The page holding a row, as rows.
    static std::vector<std::string> pageWith(const std::vector<std::string>& pages, const std::string& row) {
        for (const auto& p : pages) {
            auto rows = lines(p);
            if (find(rows, row) >= 0) return rows;
        }
        return {};
    }
    std::string sub() const { return dir_.read("SUB.TXT"); }

    TempDir dir_;
    int bells_ = 0;
    bool finalBlank_ = false;
};

TEST_F(CasesDialogue, IncludeTwoToThreeWritesTwoOfFourAndShowsTheResultScreen) {
    auto pages = run("n", "2\n3\n", "i");
    EXPECT_EQ(sub(), "102, 2\r\n103;3\r\n");
    // The questions after the missing-value code.
    auto q = pageWith(pages, "Specify the MINIMUM and MAXIMUM values of the variable SCORE");
    ASSERT_FALSE(q.empty());
    const std::vector<std::string> questions = {
        "Specify the MINIMUM and MAXIMUM values of the variable SCORE",
        "to be used in selecting your cases",
        "",
        "  Minimum ? 2",
        "  Maximum ? 3",
        "",
        "Do you wish the values between    2.0 and    3.0",
        "to be INCLUDED in, or EXCLUDED from, your output file ?",
        "",
        "Specify [I]nclude [E]xclude  i",
        "",
        "",
        "Specify complete name of output file including Drive and Extension",
        "e.g. a:myfile.txt",
        "",
        "Name of output file ? sub.txt",
        "",
        "Now reading from DATA.TXT and writing to SUB.TXT",
    };
    EXPECT_EQ(q, questions);
    // The include-missing question follows the missing-value code.
    auto before = pageWith(pages, "Missing Values for SCORE    9");
    ASSERT_FALSE(before.empty());
    int at = find(before, "Missing Values for SCORE    9");
    EXPECT_EQ(before[static_cast<std::size_t>(at + 1)], "");
    EXPECT_EQ(before[static_cast<std::size_t>(at + 2)], "");
    EXPECT_EQ(before[static_cast<std::size_t>(at + 3)], "");
    EXPECT_EQ(before[static_cast<std::size_t>(at + 4)], "Include Missing Values    [Y]es or [N]o");
    // The result screen.
    auto result = pageWith(pages, kResultTitle);
    const std::vector<std::string> expected = {
        "",
        kResultTitle,
        kResultTildes,
        "",
        "    2 cases out of    4 now written to the file SUB.TXT",
        "",
        "",
        "Another variable   [Y]es   [N]o  ?",
        "",
        "Another file       [Y]es   [N]o  ?",
    };
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(finalBlank_);  // the screen is cleared at the end
}

struct SelectionCase {
    const char* what;
    std::string includeMissing, limits, ie;
    std::string written;
    std::string resultLine;
};

const SelectionCase kSelections[] = {
    {"exclude 2 to 3", "n", "2\n3\n", "e", "101,1\r\n", "    1 cases out of    4 now written to the file SUB.TXT"},
    {"exclude with missing", "y", "2\n3\n", "E", "101,1\r\n104 9\r\n",
     "    2 cases out of    4 now written to the file SUB.TXT"},
    {"missing code inside the range, written once", "Y", "2\n9\n", "i", "102, 2\r\n103;3\r\n104 9\r\n",
     "    3 cases out of    4 now written to the file SUB.TXT"},
    {"minimum above maximum, include", "y", "3\n1\n", "I", "104 9\r\n",
     "    1 cases out of    4 now written to the file SUB.TXT"},
    {"minimum above maximum, exclude", "n", "3\n1\n", "e", "101,1\r\n102, 2\r\n103;3\r\n",
     "    3 cases out of    4 now written to the file SUB.TXT"},
    {"nothing selected writes an empty file", "n", "5\n6\n", "i", "",
     "    0 cases out of    4 now written to the file SUB.TXT"},
};

// Regression: F1 at the limits and the output file's name said only that a
// line was wanted, not what to type.
TEST_F(CasesDialogue, HelpKeyTellsWhatTheLimitsAndTheOutputFileTake) {
    VirtualConsole con(platform::typedText("data\nlabels\nnscore\n9\nn2\n3\ni\nsub.txt\nnn"));
    std::vector<std::string> help;
    dialogue::recordHelp(con, help);
    EXPECT_EQ(cases::runCases(con), 0);
    for (const char* says : {"A number: the range runs from the minimum to the maximum",
                             "The name of the sub-file to write"})
        EXPECT_TRUE(std::any_of(help.begin(), help.end(), [&](const std::string& h) { return h.find(says) != std::string::npos; }))
            << says;
    EXPECT_EQ(sub(), "102, 2\r\n103;3\r\n");
}

TEST_F(CasesDialogue, SelectionsAndTheirCounts) {
    for (const SelectionCase& c : kSelections) {
        auto pages = run(c.includeMissing, c.limits, c.ie);
        EXPECT_EQ(sub(), c.written) << c.what;
        auto result = pageWith(pages, kResultTitle);
        ASSERT_GE(result.size(), 5u) << c.what;
        EXPECT_EQ(result[4], c.resultLine) << c.what;
    }
}

TEST_F(CasesDialogue, HalfLimitsSelectTwoOnlyAndShowOneDecimal) {
    auto pages = run("n", "1.5\n2.5\n", "i");
    EXPECT_EQ(sub(), "102, 2\r\n");
    EXPECT_FALSE(pageWith(pages, "Do you wish the values between    1.5 and    2.5").empty());
}

TEST_F(CasesDialogue, RecordWithoutTheFieldIsNeverWrittenButCounted) {
    dir_.write("data.txt", kRecords + "105\r\n106,\r\n");
    auto pages = run("y", "2\n3\n", "e");
    // 106 ends in a comma: its second field is that comma, which reads 0.
    EXPECT_EQ(sub(), "101,1\r\n104 9\r\n106,\r\n");
    EXPECT_FALSE(pageWith(pages, "    3 cases out of    6 now written to the file SUB.TXT").empty());
}

TEST_F(CasesDialogue, OtherAnswersAskAgain) {
    // Include-missing: a key other than Y or N writes the question again; the
    // include question takes the first letter of a line; a limit that is not
    // a number is reported and asked again.
    auto pages = run("qn", "abc\n\n2\n3\n", "\nx\nexclude");
    EXPECT_EQ(sub(), "101,1\r\n");
    auto q = pageWith(pages, "Specify the MINIMUM and MAXIMUM values of the variable SCORE");
    const std::string bad = "     abc is not a number.  Try again..";
    int at = find(q, "  Minimum ? abc");
    ASSERT_GE(at, 0);
    EXPECT_EQ(q[static_cast<std::size_t>(at + 1)], bad);
    EXPECT_EQ(q[static_cast<std::size_t>(at + 2)], "  Minimum ?");
    EXPECT_EQ(q[static_cast<std::size_t>(at + 3)], "     A number is needed.  Try again..");
    EXPECT_EQ(q[static_cast<std::size_t>(at + 4)], "  Minimum ? 2");
    EXPECT_GE(find(q, "Specify [I]nclude [E]xclude  x"), 0);
    EXPECT_GE(find(q, "Specify [I]nclude [E]xclude  exclude"), 0);
    EXPECT_EQ(bells_, 2);
    auto before = pageWith(pages, "Missing Values for SCORE    9");
    EXPECT_EQ(std::count(before.begin(), before.end(), "Include Missing Values    [Y]es or [N]o"), 2);
}

// The sub-file may not be either file of the survey, whatever case or drive
// prefix its name is typed with; the records stay as they were.
TEST_F(CasesDialogue, RegressionSubFileNamedLikeTheRawDataFileDestroyedItsRecords) {
    auto pages = run("n", "2\n3\n", "i", "Data.Txt\nc:\\DATA.TXT\nC:labels.txt\nsub.txt\n");
    EXPECT_EQ(dir_.read("data.txt"), kRecords);
    EXPECT_FALSE(dir_.exists("DATA.TXT") && dir_.read("DATA.TXT") != kRecords);
    EXPECT_EQ(sub(), "102, 2\r\n103;3\r\n");
    auto q = pageWith(pages, "Name of output file ? Data.Txt");
    int at = find(q, "Name of output file ? Data.Txt");
    ASSERT_GE(at, 0);
    const std::vector<std::string> expected = {
        "Name of output file ? Data.Txt",
        "     DATA.TXT is a file being read.  Choose another name ..",
        "Name of output file ? c:\\DATA.TXT",
        "     C:\\DATA.TXT is a file being read.  Choose another name ..",
        "Name of output file ? C:labels.txt",
        "     C:LABELS.TXT is a file being read.  Choose another name ..",
        "Name of output file ? sub.txt",
    };
    EXPECT_EQ(std::vector<std::string>(q.begin() + at, q.begin() + at + 7), expected);
}

TEST_F(CasesDialogue, SubFileThatCannotBeCreatedIsReportedAndAskedAgain) {
    auto pages = run("n", "2\n3\n", "i", "nodir\\sub.txt\na:\nsub.txt\n");
    EXPECT_EQ(sub(), "102, 2\r\n103;3\r\n");
    auto q = pageWith(pages, "Name of output file ? nodir\\sub.txt");
    int at = find(q, "Name of output file ? nodir\\sub.txt");
    ASSERT_GE(at, 0);
    EXPECT_EQ(q[static_cast<std::size_t>(at + 1)], "     File NODIR\\SUB.TXT cannot be created.  Try again..");
    EXPECT_EQ(q[static_cast<std::size_t>(at + 2)], "Name of output file ? a:");
    EXPECT_EQ(q[static_cast<std::size_t>(at + 3)], "     File A: cannot be created.  Try again..");
}

TEST_F(CasesDialogue, ReadOnlySubFileIsLeftAloneAndAskedAgain) {
    dir_.write("OLD.TXT", "keep\r\n");
    ::chmod((dir_.path() + "/OLD.TXT").c_str(), 0444);
    auto pages = run("n", "2\n3\n", "i", "old.txt\nsub.txt\n");
    EXPECT_EQ(dir_.read("OLD.TXT"), "keep\r\n");
    EXPECT_EQ(sub(), "102, 2\r\n103;3\r\n");
    EXPECT_FALSE(pageWith(pages, "     File OLD.TXT cannot be created.  Try again..").empty());
}

TEST_F(CasesDialogue, AnotherVariableKeepsTheFilesAnotherFileAsksForBoth) {
    dir_.writeLines("labels2.txt", {R"("SCORE","Score")", R"("ID","Record number")"});
    dir_.write("other.txt", "1,50\r\n2,60\r\n");
    // SCORE 2..3 into A.TXT; another variable: ID 102..102 into B.TXT; another
    // file: OTHER with LABELS2, where SCORE is the first field, 2..2 into C.TXT.
    auto pages = runScript("data\nlabels\nnscore\n9\nn2\n3\ni\na.txt\n"
                           "y" "nid\n0\nn102\n102\ni\nb.txt\n"
                           "ny" "other\nlabels2\nnscore\n\nn2\n2\ni\nc.txt\nnn");
    EXPECT_EQ(dir_.read("A.TXT"), "102, 2\r\n103;3\r\n");
    EXPECT_EQ(dir_.read("B.TXT"), "102, 2\r\n");
    EXPECT_EQ(dir_.read("C.TXT"), "2,60\r\n");
    auto second = pageWith(pages, "    1 cases out of    4 now written to the file B.TXT");
    EXPECT_EQ(second[1], kResultTitle);
    auto third = pageWith(pages, "    1 cases out of    2 now written to the file C.TXT");
    EXPECT_EQ(third[1], "PX-CASES                      PANOPTIX                  File: OTHER.TXT");
    // Another file starts again at the first screen.
    int firstScreens = 0;
    for (const auto& p : pages)
        if (p.find("Name of raw data file  ?") != std::string::npos) ++firstScreens;
    EXPECT_EQ(firstScreens, 2);
}

TEST_F(CasesDialogue, XAtTheVariableScreenEndsTheProgram) {
    auto pages = runScript("data\nlabels\nx");
    EXPECT_FALSE(dir_.exists("SUB.TXT"));
}

// Records with fields split by single commas, semicolons and blanks;
// parsed here without the module's splitter.
std::vector<int> fieldsOf(const std::string& line) {
    std::vector<int> out;
    std::string s = line;
    for (char& c : s)
        if (c == ';' || c == ' ') c = ',';
    std::stringstream in(s);
    std::string f;
    while (std::getline(in, f, ',')) out.push_back(std::stoi(f));
    return out;
}

TEST_F(CasesDialogue, SubFileHoldsExactlyTheLinesASimpleFilterSelects) {
    std::mt19937 gen(20261222);
    std::uniform_int_distribution<int> value(0, 12), sep(0, 2), width(1, 4);
    std::vector<std::string> original;
    std::string data;
    for (int i = 0; i < 997; ++i) {
        std::string line;
        int n = width(gen);
        for (int k = 0; k < n; ++k) {
            if (k > 0) line += ",; "[sep(gen)];
            line += std::to_string(value(gen));
        }
        original.push_back(line);
        data += line + (i % 3 == 0 ? "\n" : "\r\n");
    }
    dir_.write("data.txt", data);
    // SCORE is field 2; missing code 0 included; values 3 to 7 excluded.
    runScript("data\nlabels\nnscore\n0\ny3\n7\ne\nsub.txt\nnn");
    std::string expected;
    for (const std::string& line : original) {
        auto f = fieldsOf(line);
        if (f.size() < 2) continue;
        if (f[1] == 0 || f[1] < 3 || f[1] > 7) expected += line + "\r\n";
    }
    EXPECT_EQ(sub(), expected);
}

}  // namespace
