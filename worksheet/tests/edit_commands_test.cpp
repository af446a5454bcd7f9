// Whole sessions of the generation, edit and row commands and the charts:
// what each command leaves in the worksheet (read back with PRINt) and
// what it writes, from the worked examples.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/testdir.h"
#include "worksheet/tests/fixture.h"

namespace {

using gl_test::after;
using gl_test::count;
using gl_test::run;
using V = std::vector<double>;

// The values PRINt lists after the command line "PRIN <columns>", one
// vector per printed column (rows a shorter column lacks are skipped).
std::vector<V> printed(const gl_test::Run& r, const std::string& columns, std::size_t width = 1) {
    std::vector<V> out(width);
    // after takes the first prompt line that matches, so a script that lists the same columns
    // twice with the same words gets the first listing both times.
    for (const std::string& line : after(r, "Command ?  PRIN " + columns)) {
        int row = 0, used = 0;
        // Titles, count lines and pauses do not start with a row number and are passed over here.
        if (std::sscanf(line.c_str(), "%d.%n", &row, &used) != 1 || row <= 0) continue;
        for (std::size_t k = 0; k < width; ++k) {
            // The values follow the row number and one blank in fields of 10: in "  1.     42.000"
            // used is 4, so the first field starts at 5 and the next at 15.
            const std::size_t at = static_cast<std::size_t>(used) + 1 + 10 * k;
            if (at >= line.size()) break;
            const std::string field = line.substr(at, 10);
            // A blank field is a row that a shorter column lacks while one to its right still has
            // a value. Nothing is stored for it, so the vector's length is the number of values
            // printed, not the last row.
            if (field.find_first_not_of(' ') == std::string::npos) continue;
            out[k].push_back(std::stod(field));
        }
    }
    return out;
}

V column(const gl_test::Run& r, const std::string& c) { return printed(r, c)[0]; }

TEST(Generation, GenerateAndDefine) {
    // GENErate with one value counts from 1, with two it runs from the first to the second; DEFIne
    // takes the value first and then how often to repeat it.
    auto r = run("GENE 5 C1\nGENE 3 7 C2\nGENE -2 2 C3\nDEFI 7 4 C4\nPRIN C1\nPRIN C2\nPRIN C3\nPRIN C4\n");
    EXPECT_EQ(column(r, "C1"), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(column(r, "C2"), (V{3, 4, 5, 6, 7}));
    EXPECT_EQ(column(r, "C3"), (V{-2, -1, 0, 1, 2}));
    EXPECT_EQ(column(r, "C4"), (V{7, 7, 7, 7}));
    EXPECT_EQ(r.bells, 0);
}

TEST(Generation, DefineWithoutACountFillsMaxRows) {
    auto r = run("DEFI 7 C2\nINFO\n");
    EXPECT_GE(dialogue::find(r.lines, "    C2              n=1000000"), 0);
}

TEST(Generation, RandomRangesAndCounts) {
    // A key for each of PRINt's pauses after 20 rows.
    auto r = run("IRAN 60 1 6 C1\nURAN 40 C2-C3\nPRIN C1\n  PRIN C2-C3\n INFO\n");
    const V whole = column(r, "C1");
    ASSERT_EQ(whole.size(), 60u);
    for (double v : whole) {
        // IRANdom must give whole numbers with both limits possible, so 1 and 6 are accepted.
        EXPECT_EQ(v, static_cast<int>(v));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
    const std::vector<V> unit = printed(r, "C2-C3", 2);
    for (const V& c : unit) {
        ASSERT_EQ(c.size(), 40u);
        for (double v : c) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);  // written with 3 decimals
        }
    }
    // Each column of the range needs its own draws; one column of numbers copied into both would
    // pass the range checks above.
    EXPECT_NE(unit[0], unit[1]);
    EXPECT_GE(dialogue::find(r.lines, "    C3              n= 40"), 0);
}

TEST(Generation, UrandomAboveMaxRowsIsReducedWithAWarning) {
    // URANdom cuts a count that is too large down to the limit and rings once, where GENErate
    // refuses the same count and changes nothing.
    auto r = run("URAN 2000000 C1\nINFO\n");
    EXPECT_GE(dialogue::find(r.lines, "WARNING ! Rows reduced to 1000000"), 0);
    EXPECT_GE(dialogue::find(r.lines, "    C1              n=1000000"), 0);
    EXPECT_EQ(r.bells, 1);
}

TEST(Generation, CopyJoinAndErase) {
    auto r = run(
        "GENE 2 C1\nDEFI 7 1 C2\nJOIN C1 C2\nPRIN C2\n"
        "GENE 3 C3\nCOPY C1-C3 C10\nPRIN C10-C12\n"
        "COPY C1-C3 C44\nERAS C2 C3\nINFO\n");
    // JOIN puts the first column named below the second: the 7 of C2 comes first, then 1 and 2
    // from C1.
    EXPECT_EQ(column(r, "C2"), (V{7, 1, 2}));
    const std::vector<V> block = printed(r, "C10-C12", 3);
    EXPECT_EQ(block[0], (V{1, 2}));
    EXPECT_EQ(block[1], (V{7, 1, 2}));
    EXPECT_EQ(block[2], (V{1, 2, 3}));
    const auto room = after(r, "Command ?  COPY C1-C3 C44");
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(room[0], "");
    EXPECT_EQ(room[1], "Not enough room - no columns copied");
    const auto info = after(r, "Command ?  INFO");
    // C2 and C3 held three values each before ERASe, so these are the lines INFO would still show
    // if either had been left.
    EXPECT_EQ(dialogue::find(info, "    C2              n=  3"), -1);
    EXPECT_EQ(dialogue::find(info, "    C3              n=  3"), -1);
    EXPECT_GE(dialogue::find(info, "    C1              n=  2"), 0);
    EXPECT_GE(dialogue::find(info, "   C12              n=  3"), 0);
    EXPECT_EQ(count(r, "C44"), 0);
}

TEST(Generation, EraseARangeUnnamesIt) {
    auto r = run("GENE 2 C1\nCOPY C1 C2\nCOPY C1 C3\nNAME C2 'two'\nERAS C1-C2\nINFO\n");
    const auto info = after(r, "Command ?  INFO");
    EXPECT_EQ(dialogue::find(info, "    C1              n=  2"), -1);
    // INFO would write C2 with its name if the column had kept its data, so the line is looked for
    // in the named form.
    EXPECT_EQ(dialogue::find(info, "    C2  'two'       n=  2"), -1);
    EXPECT_GE(dialogue::find(info, "    C3              n=  2"), 0);
}

TEST(Edit, PickRecodeChooseOmit) {
    auto r = run(
        "GENE 5 C1\nPICK 3 C1 C2\nPICK 2 4 C1 C3\nPRIN C2\nPRIN C3\n"
        "SET C4\n1 2 5\nEND\nRECO 1 3 C4 0 C5\nPRIN C5\n"
        "SET C6\n2 1 5 2 7 3\nEND\nGENE 6 C7\nCHOO 2 C6 C8\nPRIN C8\n"
        "OMIT 2 5 C6 C7 C9 C10\nPRIN C9-C10\n");
    // With one row number PICK takes rows 1 to 3, with two it takes rows 2 to 4.
    EXPECT_EQ(column(r, "C2"), (V{1, 2, 3}));
    EXPECT_EQ(column(r, "C3"), (V{2, 3, 4}));
    // RECOde turns values from 1 to 3 into 0, both limits included, and leaves the 5 alone.
    EXPECT_EQ(column(r, "C5"), (V{0, 0, 5}));
    EXPECT_EQ(column(r, "C8"), (V{2, 2}));
    const std::vector<V> omitted = printed(r, "C9-C10", 2);
    // OMIT drops the rows whose C6 value lies from 2 to 5, which leaves 1 and 7. C7 holds the row
    // numbers, so its 2 and 5 show that the companion column lost the same rows.
    EXPECT_EQ(omitted[0], (V{1, 7}));
    EXPECT_EQ(omitted[1], (V{2, 5}));
}

TEST(Edit, PutAndDelete) {
    // C1 is listed before DELEte as well, because the later listing alone could not tell a wrong
    // PUT from a wrong DELEte.
    auto r = run(
        "GENE 5 C1\nPUT 9 3 C1\nPRIN C1\n"
        "GENE 3 C2\nGENE 4 C3\nDELE 2 C1-C3\nPRIN C1-C3\n");
    EXPECT_EQ(column(r, "C1"), (V{1, 2, 9, 4, 5}));
    const std::vector<V> after3 = printed(r, "C1-C3", 3);
    // Row 2 goes from each column of the range and the rows below move up, so the 9 that PUT
    // stored in row 3 is now in row 2.
    EXPECT_EQ(after3[0], (V{1, 9, 4, 5}));
    EXPECT_EQ(after3[1], (V{1, 3}));
    EXPECT_EQ(after3[2], (V{1, 3, 4}));
}

TEST(Edit, RegressionPutIntoRowZeroLeavesTheCountAlone) {
    // Row 0 is where a column keeps its count, so storing 99 there would make C1 claim 99 rows.
    auto r = run("GENE 5 C1\nPUT 99 0 C1\nPRIN C1\n");
    EXPECT_GE(dialogue::find(r.lines, "ERROR!  Row 0 is outside rows 1 to 1000000 - nothing changed"), 0);
    EXPECT_EQ(column(r, "C1"), (V{1, 2, 3, 4, 5}));
}

TEST(Edit, RegressionJoinIntoItsFirstColumn) {
    // The destination is also a source: if the values of C2 were written into C1 before its own 1
    // and 2 had been read, those would be lost.
    auto r = run("GENE 2 C1\nDEFI 7 2 C2\nJOIN C1 C2 C1\nPRIN C1\n");
    EXPECT_EQ(column(r, "C1"), (V{7, 7, 1, 2}));
}

TEST(Edit, RefusalsChangeNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"GENE 7 3 C1", "ERROR!  No values from VALUE1 to VALUE2 - nothing changed"},
        {"PICK 2 C1 C2 C3", "ERROR!  Give two or four columns - nothing changed"},
        {"PICK 7 9 C1 C2", "ERROR!  No such rows in C1 - nothing changed"},
        {"IRAN 5 6 1 C1", "ERROR!  Empty range: VALUE3 is below VALUE2 - nothing changed"},
        {"GENE 4 C1 C2", "ERROR!  Too many columns for this command - nothing changed"},
        {"COPY C5 C1", "ERROR!  No data in C5"},
        {"COPY C1", "ERROR!  No destination column specified"},
        {"GENE 2000000 C1", "ERROR!  Result longer than 1000000 rows - nothing changed"},
    };
    for (const Case& c : cases) {
        // A new session for each case, so C1 holds 1 2 3 before the line under test. Lines that
        // name C1 as destination would alter it if the refusal came too late.
        auto r = run("GENE 3 C1\n" + std::string(c.line) + "\nPRIN C1\n");
        const auto tail = after(r, std::string("Command ?  ") + c.line);
        // back() on an empty vector is undefined, so a command line that was not found has to end
        // the test here.
        ASSERT_FALSE(tail.empty()) << c.line;
        EXPECT_EQ(tail.back(), c.message) << c.line;
        EXPECT_EQ(column(r, "C1"), (V{1, 2, 3})) << c.line;
    }
}

// The most columns each word's syntax lists, from its command row.
TEST(Edit, MoreColumnsThanTheSyntaxListsAreRefused) {
    struct Case {
        const char* line;
        bool refused;
    } const cases[] = {
        {"GENE 3 C2", false}, {"GENE 3 C2 C3", true},
        {"PICK 1 2 C1 C2 C3 C4", false}, {"PICK 1 2 C1 C2 C3 C4 C5", true},
        {"JOIN C1 C1 C2", false}, {"JOIN C1 C1 C2 C3", true},
        {"PUT 5 1 C2 C3", true}, {"RSUM C1-C2 C3", false}, {"RSUM C1-C2 C3 C4", true},
        {"HIST C1 C2", true}, {"ERAS C2 C3 C4 C5 C6 C7 C8 C9 C10 C11", false},
    };
    for (const Case& c : cases) {
        auto r = run("GENE 3 C1\nGENE 3 C2\n" + std::string(c.line) + "\n");
        // Looks for this one message and no other; a command that is not refused here may still
        // report something else, such as a column without data.
        EXPECT_EQ(count(r, "ERROR!  Too many columns for this command - nothing changed"), c.refused ? 1 : 0)
            << c.line;
    }
}

// Each row word and its statistic, across C1..C3 of rows (3 1 4) and (1 5 3).
TEST(RowCommands, EachWordItsStatistic) {
    struct Case {
        const char* word;
        V expected;
    } const cases[] = {
        {"RSUM", {8, 9}},     {"RMEA", {2.667, 3}},   {"RMED", {3, 3}},       {"RMIN", {1, 1}},
        {"RMAX", {4, 5}},     {"RSTA", {1.247, 1.633}}, {"RSTD", {1.528, 2}},
    };
    for (const Case& c : cases) {
        auto r = run("SET C1\n3 1\nEND\nSET C2\n1 5\nEND\nSET C3\n4 3\nEND\n" + std::string(c.word) +
                     " C1-C3 C4\nPRIN C4\n");
        // Exact comparison works because PRINt rounds to 3 decimals and the expected values are
        // written with the same digits.
        EXPECT_EQ(column(r, "C4"), c.expected) << c.word;
    }
}

TEST(RowCommands, SumsIntoAColumnAndTheDescriptionOfARow) {
    auto r = run(
        "SET C1\n3 1 2 8\nEND\nSET C2\n1 5 2\nEND\nSET C3\n4 3 2 0 9\nEND\n"
        "RSUM C1-C3 C4\nPRIN C4\nRDES 2 C1-C3\nRSUM C1\nRMEA C1-C3\n");
    // The columns have 4, 3 and 5 rows and the sums stop with the shortest, after 2+2+2 in row 3.
    EXPECT_EQ(column(r, "C4"), (V{8, 9, 6}));
    // Row 2 across the columns is 1 5 3. Its squared deviations from the mean 3 add up to 8, which
    // gives 1.6330 over 3 and 2.0000 over 2.
    const std::vector<std::string> expected = {
        "",
        "",
        "Count                    3",
        "Minimum               1.00",
        "Maximum               5.00",
        "Sum is                9.00",
        "Mean                  3.00",
        "Median                3.00",
        "Standard dev'n [pop]      1.6330",
        "Standard dev'n [sample]   2.0000",
        "",
        "",
    };
    EXPECT_EQ(after(r, "Command ?  RDES 2 C1-C3"), expected);
    EXPECT_EQ(after(r, "Command ?  RSUM C1").back(), "Specify two columns!");
    EXPECT_EQ(after(r, "Command ?  RMEA C1-C3").back(), "ERROR! No row or destination column specified");
}

TEST(Plot, WorkedExample) {
    auto r = run("SET C1\n1 2 3\nEND\nSET C2\n10 20 30\nEND\nPLOT C1 C2\n");
    const auto lines = after(r, "Command ?  PLOT C1 C2");
    // A heading, 20 rows of the chart, the axis and its labels make 23 lines.
    ASSERT_EQ(lines.size(), 23u);
    // Rows lose their trailing blanks on the way out.
    EXPECT_EQ(lines[0], "       C1" + std::string(59, ' ') + "r = 1.0000");
    EXPECT_EQ(lines[1], "    3.0 I " + std::string(68, ' ') + "*");
    // The first column runs upwards and the second to the right. Twenty rows are 19 steps, so the
    // middle value is 9.5 steps from either end and goes to the upper of the two rows; across, it
    // is half of 68, 34.
    EXPECT_EQ(lines[10], "    2.0 I " + std::string(34, ' ') + "*");
    EXPECT_EQ(lines[20], "    1.0 I *");
    EXPECT_EQ(lines[2], "        I");
    EXPECT_EQ(lines[21], std::string(8, ' ') + std::string(67, '-') + "C2");
    EXPECT_EQ(lines[22], "      10.0" + std::string(27, ' ') + "   20.0" + std::string(27, ' ') + "   30.0");
}

TEST(Plot, TwoCasesInACellAndTheRefusals) {
    auto r = run("SET C1\n1 1 2\nEND\nSET C2\n5 5 6\nEND\nPLOT C1 C2\nDEFI 4 3 C3\nPLOT C3 C2\nPLOT C1 C4\n");
    const auto lines = after(r, "Command ?  PLOT C1 C2");
    ASSERT_EQ(lines.size(), 23u);
    // Both cases at (1, 5) fall into the same cell, which shows how many there are in place of the
    // star.
    EXPECT_EQ(lines[20], "    1.0 I 2");
    EXPECT_EQ(after(r, "Command ?  PLOT C3 C2").back(), "ERROR! .. Identical values in one column ?");
    EXPECT_EQ(after(r, "Command ?  PLOT C1 C4").back(), "ERROR !  Column lengths not equal or zero");
}

TEST(Histogram, DefaultClassesOfOneToTen) {
    auto r = run("GENE 10 C1\nHIST C1\nn\n");
    const auto lines = after(r, "Command ?  HIST C1");
    const std::vector<std::string> expected = {
        "",
        "Choose first mid-point,interval (y/n?)  n",
        "",
        "Histogram of C1",
        "",
        "Middle of     Number of",
        " Interval   Observations",
        "",
        "     0.5         0",
        "     1.5         1   *",
        "     2.5         1   *",
        "     3.5         1   *",
        "     4.5         1   *",
        "     5.5         1   *",
        "     6.5         1   *",
        "     7.5         1   *",
        "     8.5         1   *",
        "     9.5         1   *",
        "    10.5         1   *",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Histogram, AnsweredMidpointAndInterval) {
    auto r = run("GENE 0 30 C1\nHIST C1\ny\n5\n10\n");
    const auto lines = after(r, "Command ?  HIST C1");
    EXPECT_GE(dialogue::find(lines, "First mid-point ? 5"), 0);
    EXPECT_GE(dialogue::find(lines, "    Interval ?  10"), 0);
    // The class around 5 takes 0 to 9, the next 10 to 19, so the 31 values split into 10, 10, 10
    // and 1.
    EXPECT_GE(dialogue::find(lines, "     5.0        10   **********"), 0);
    EXPECT_GE(dialogue::find(lines, "    15.0        10   **********"), 0);
    EXPECT_GE(dialogue::find(lines, "    25.0        10   **********"), 0);
    EXPECT_GE(dialogue::find(lines, "    35.0         1   *"), 0);
    EXPECT_GE(dialogue::find(lines, "    95.0         0"), 0);
    // The table ends with the class at 95, long after the data has run out at 30.
    EXPECT_EQ(dialogue::find(lines, "   105.0         0"), -1);
}

TEST(Histogram, RegressionEmptyColumnAsksNothing) {
    // The script holds no answer, so the column must be checked before the question; otherwise the
    // question would take its answer from the commands that end the session.
    auto r = run("HIST C3\n");
    const auto lines = after(r, "Command ?  HIST C3");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR!  No data in C3");
    EXPECT_EQ(dialogue::find(lines, "Choose first mid-point,interval (y/n?)"), -1);
}

TEST(Printer, ChartsGoToThePrinterAndTheQuestionsStayOnTheScreen) {
    testing_support::TempDir d;
    // Copied into a string, since the pointer from getenv may not survive the setenv below. PATH
    // is put back after the run because later tests share the process.
    std::string path = getenv("PATH");
    setenv("PATH", "/nonexistent", 1);  // no spooler: the text goes to the file
    auto r = run("GENE 10 C1\nGENE 11 20 C2\nPRON\nHIST C1\nn\nPLOT C1 C2\nPROF\n");
    setenv("PATH", path.c_str(), 1);
    const std::string printed = d.read("PRINTER.TXT");
    // The printer's lines keep their trailing blanks and end in CR LF, unlike the lines on the
    // screen.
    EXPECT_NE(printed.find("Histogram of C1           \r\n"), std::string::npos);
    EXPECT_NE(printed.find("    10.5         1   *\r\n"), std::string::npos);
    EXPECT_NE(printed.find("      r = 1.0000\r\n"), std::string::npos);
    EXPECT_NE(printed.find("   10.0 I " + std::string(68, ' ') + "*\r\n"), std::string::npos);
    // A question sent to the printer would leave the user without a prompt, so it must be missing
    // here and present once on the console.
    EXPECT_EQ(printed.find("Choose first mid-point"), std::string::npos);
    EXPECT_EQ(count(r, "Choose first mid-point,interval (y/n?)  n"), 1);
}

TEST(HelpPages, NoWordOfThisGroupIsPending) {
    auto r = run("GENE 3 C1\nDEFI 1 2 C2\nPICK 2 C1 C3\nRSUM C1-C2 C4\nPLOT C1 C2\nHIST C1\nn\n");
    for (const auto& line : r.lines) EXPECT_EQ(line.find("not yet available"), std::string::npos) << line;
}

}  // namespace
