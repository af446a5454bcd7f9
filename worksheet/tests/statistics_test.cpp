// Sessions with the column statistics, arithmetic, functions, SORT and RANK:
// the worked examples, and what a command that cannot compute says and
// leaves untouched.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "worksheet/tests/fixture.h"

namespace {

using gl_test::after;
using gl_test::count;
using gl_test::run;

// Lines SET writes for a column of values, as input.
std::string set(int column, const std::string& values) {
    // END closes the block, so the returned text can be followed directly by the next command. For
    // example, set(1, "4 9") yields "SET C1", "4 9" and "END" on three lines.
    return "SET C" + std::to_string(column) + "\n" + values + "\nEND\n";
}

// The values PRINt shows for its first column after the command line.
std::vector<std::string> printed(const gl_test::Run& r, const std::string& command, std::size_t which = 0) {
    // Picks one field out of each table row. The index which counts from 0 after the row number,
    // so the default takes the first column named in the command, which must be spelled as the
    // session echoes it.
    std::vector<std::string> out;
    for (const auto& l : after(r, "Command ?  " + command)) {
        std::istringstream in(l);
        std::string row;
        in >> row;
        // Only table rows pass: their first word is digits closed by a point, like "1.". Headings
        // and blank lines drop out here. The size test comes first because row stays empty on a
        // blank line and back() must not be called on an empty string.
        if (row.size() < 2 || row.back() != '.' || row.find_first_not_of("0123456789.") != std::string::npos) continue;
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        // A row too short to have the wanted field adds nothing, so a column shorter than its
        // neighbour yields fewer values instead of blanks. Fields are counted from the left, so
        // this works only when the missing values stand at the right end of the row.
        if (which < fields.size()) out.push_back(fields[which]);
    }
    return out;
}

TEST(ColumnStatistics, DescribeWorkedExample) {
    // Mean 14 / 5 = 2.8, and the sorted values 1 1 3 4 5 have 3 in the middle. The squared
    // deviations sum to 12.8: over n that is 2.56, root 1.600, and over n - 1 it is 3.2, root
    // 1.789.
    auto r = run(set(1, "3 1 4 1 5") + "DESC C1\n");
    EXPECT_EQ(after(r, "Command ?  DESC C1"), (std::vector<std::string>{
                                                   "",
                                                   "Count of   C1   =     5",
                                                   "Minimum of C1   =     1.000",
                                                   "Maximum of C1   =     5.000",
                                                   "Sum of     C1   =    14.000",
                                                   "Mean of    C1   =     2.800",
                                                   "Median of  C1   =     3.000",
                                                   "Standard dev-n  [pop] of C1   =     1.600",
                                                   "Standard dev-n [samp] of C1   =     1.789",
                                                   "",
                                               }));
}

TEST(ColumnStatistics, SingleWordsAndTheColumnName) {
    // MEDI runs before NAME, so its label carries no name while the later ones do. With four
    // values the median is halfway between the middle two, (2 + 3) / 2 = 2.5.
    auto r = run(set(1, "1 2 3 10") + "MEDI C1\nNAME C1 'height'\nMEAN C1\nAVER C1\nSTDE C1\nSTAN C1\nCOUN C1\n");
    EXPECT_EQ(after(r, "Command ?  MEDI C1")[1], "Median of  C1   =     2.500");
    EXPECT_EQ(after(r, "Command ?  MEAN C1")[1], "Mean of    C1 'height'   =     4.000");
    // AVER gives the same value as MEAN but has a line format of its own, without the column's
    // name even when it has one.
    EXPECT_EQ(after(r, "Command ?  AVER C1")[1], "Mean of C1 =     4.000");
    // Sum of squared deviations 9 + 4 + 1 + 36 = 50.
    EXPECT_EQ(after(r, "Command ?  STDE C1")[1], "Standard dev-n [samp] of C1 'height'   =     4.082");
    // STAN divides by n and STDE by n - 1: sqrt(50 / 4) = 3.536 against sqrt(50 / 3) = 4.082.
    EXPECT_EQ(after(r, "Command ?  STAN C1")[1], "Standard dev-n  [pop] of C1 'height'   =     3.536");
    EXPECT_EQ(after(r, "Command ?  COUN C1")[1], "Count of   C1 'height'   =     4");
}

TEST(ColumnStatistics, PutIntoRows) {
    // Without a row count the result fills as many rows as the source holds, here 5; the second
    // MEAN asks for 12. DESC has no single result, and its destination C3 is filled with zeros for
    // the 2 rows asked.
    auto r = run(set(1, "3 1 4 1 5") + "MEAN C1 C2\nINFO\nMEAN C1 C2 12\nINFO\nDESC C1 C3 2\nPRIN C3\n");
    // The count covers the whole transcript with both INFO listings, so one hit for each length
    // shows that the second MEAN replaced the first length.
    EXPECT_EQ(count(r, "    C2              n=  5"), 1);
    EXPECT_EQ(count(r, "    C2              n= 12"), 1);
    EXPECT_EQ(printed(r, "PRIN C3"), (std::vector<std::string>{"0.000", "0.000"}));
}

TEST(ColumnStatistics, SumAloneReportsOnTheScratchColumn) {
    // With no column given, SUM falls back on C0, which is empty in a fresh session, and so two
    // messages follow.
    auto r = run("SUM \n");
    EXPECT_EQ(after(r, "Command ?  SUM"), (std::vector<std::string>{"ERROR!  No data in C0",
                                                                      "Column and/or values not specified"}));
}

TEST(ColumnStatistics, OneValueHasNoSampleDeviationAndNothingIsPut) {
    // For one value the divisor n - 1 is 0. The report says so in words, and with a destination
    // given C2 must stay empty, which the INFO check confirms.
    auto r = run(set(1, "7") + "STDE C1\nSTDE C1 C2\nDESC C1\nINFO\n");
    EXPECT_EQ(after(r, "Command ?  STDE C1")[1], "Standard dev-n [samp] of C1   =  undefined for one value");
    EXPECT_EQ(after(r, "Command ?  STDE C1 C2").back(), "ERROR!  No result to put into C2");
    EXPECT_EQ(count(r, "    C2              n=  1"), 0);
    EXPECT_EQ(after(r, "Command ?  DESC C1")[8], "Standard dev-n [samp] of C1   =  undefined for one value");
}

TEST(ColumnStatistics, PutIntoBeyondTheColumnCapacityIsRefused) {
    // 1000001 is one more than MaxRows, the smallest request that has to be refused.
    auto r = run(set(1, "1 2") + "SUM C1 C2 1000001\nINFO\n");
    EXPECT_EQ(after(r, "Command ?  SUM C1 C2 1000001").back(),
              "ERROR!  At most 1000000 rows can be filled - nothing put into C2");
    EXPECT_EQ(count(r, "    C2              n=  1000001"), 0);
}

TEST(ColumnArithmetic, OperandOrders) {
    // SUBT takes its first operand away from its second: SUBT 2 C1 gives 10 - 2 = 8 and SUBT C1 C2
    // gives 1 - 10 = -9. DIVI divides the first by the second, 30 / 4 = 7.5 in row 3. A constant
    // may stand on either side.
    auto r = run(set(1, "10 20 30") + set(2, "1 2 4") +
                 "SUBT 2 C1 C3\nSUBT C1 C2 C4\nDIVI C1 C2 C5\nADD C1 5 C6\nPRIN C3-C6\n");
    EXPECT_EQ(printed(r, "PRIN C3-C6", 0), (std::vector<std::string>{"8.000", "18.000", "28.000"}));
    EXPECT_EQ(printed(r, "PRIN C3-C6", 1), (std::vector<std::string>{"-9.000", "-18.000", "-26.000"}));
    EXPECT_EQ(printed(r, "PRIN C3-C6", 2), (std::vector<std::string>{"10.000", "10.000", "7.500"}));
    EXPECT_EQ(printed(r, "PRIN C3-C6", 3), (std::vector<std::string>{"15.000", "25.000", "35.000"}));
}

TEST(ColumnArithmetic, FailedChecksAndDomainFaultsLeaveTheWorksheetUnchanged) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Rows named in the messages are the first that fail. In DIVI C1 C2 row 1 could be computed (1
    // / 3), yet the 0 in row 2 must keep that quotient from being stored too.
    const Case cases[] = {
        {"ADD 1 C9 C3", "ERROR!  No data in C9"},
        {"ADD C1 C9 C3", "ERROR!  No data in C9"},
        {"ADD 1 C1", "No second column specified"},
        {"DIVI C1 C2 C3", "ERROR!  Division by zero in row 2 - nothing changed"},
        {"DIVI C1 C3", "ERROR!  Division by zero in row 1 - nothing changed"},
        {"RAIS C2 -1 C3", "ERROR!  Division by zero in row 2 - nothing changed"},
        {"RAIS C4 0.5 C3", "ERROR!  Negative number to a fractional power in row 1 - nothing changed"},
        {"MULT C5 C5 C3", "ERROR!  Result beyond the range of numbers in row 1 - nothing changed"},
        {"SQRT C4 C3", "ERROR!  Square root of a negative number in row 1 - nothing changed"},
        {"LOGE C2 C3", "ERROR!  Logarithm of a number not above 0 in row 2 - nothing changed"},
        {"EXPO C6 C3", "ERROR!  Result beyond the range of numbers in row 1 - nothing changed"},
    };
    for (const auto& c : cases) {
        // RAIS turns the 1e30 in C5 into 1e180, which a double still holds, while its square 1e360
        // does not fit. C3 is never loaded, since it is the destination that has to stay empty.
        auto r = run(set(1, "1 2") + set(2, "3 0") + set(4, "-8 1") + set(5, "1e30 1") + "RAIS C5 6 C5\n" + set(6, "800 1") +
                     std::string(c.line) + "\nINFO\n");
        EXPECT_EQ(after(r, std::string("Command ?  ") + c.line).back(), c.message) << c.line;
        // C1, C2 and C4 hold data, so C4 is at index 3 only while C3 is empty; a stored result
        // would put C3 there instead.
        EXPECT_EQ(after(r, "Command ?  INFO")[3].substr(0, 6), "    C4") << c.line << ": C3 stays empty";
    }
}

TEST(ColumnArithmetic, PowersThatExist) {
    // The constant is the exponent on either side of the column: RAIS 0.5 C1 means the root of C1,
    // which fails on the -2 in row 1. A whole power of a negative number is accepted, (-2)^2 = 4.
    auto r = run(set(1, "-2 0 4") + "RAIS C1 2 C2\nRAIS 0.5 C1 C3\nPRIN C2\n");
    EXPECT_EQ(printed(r, "PRIN C2"), (std::vector<std::string>{"4.000", "0.000", "16.000"}));
    EXPECT_EQ(after(r, "Command ?  RAIS 0.5 C1 C3").back(),
              "ERROR!  Negative number to a fractional power in row 1 - nothing changed");
}

TEST(ColumnFunctions, SquareRootWithoutDestinationFillsTheScratchColumn) {
    // With no destination the roots go to C0 and C1 keeps its values, as the second printed column
    // shows.
    auto r = run(set(1, "4 9 2") + "SQRT C1\nABS C1 C2\nPRIN C0 C1\n");
    EXPECT_EQ(printed(r, "PRIN C0 C1", 0), (std::vector<std::string>{"2.000", "3.000", "1.414"}));
    EXPECT_EQ(printed(r, "PRIN C0 C1", 1), (std::vector<std::string>{"4.000", "9.000", "2.000"}));
}

TEST(ColumnFunctions, RoundAndDisplayWithPrint) {
    // ROUN without a destination changes the column itself, unlike SQRT, and the places it rounds
    // to also become the printed decimals.
    auto r = run(set(1, "1.234 2.675 -0.5") + "ROUN C1 2\nPRIN C1\nROUN C1 0 C2\nPRIN C2\nDISP C1 4\nDISP 1\n" +
                 set(3, "2.25") + "PRIN C1 C3\n");
    EXPECT_EQ(printed(r, "PRIN C1"), (std::vector<std::string>{"1.23", "2.68", "-0.50"}));
    // Halves round away from 0, so -0.5 becomes -1.
    EXPECT_EQ(printed(r, "PRIN C2"), (std::vector<std::string>{"1", "3", "-1"}));
    EXPECT_EQ(printed(r, "PRIN C1 C3", 0), (std::vector<std::string>{"1.2300", "2.6800", "-0.5000"}));
    // DISP 1 sets the decimals for columns without a code of their own, so C3 prints 2.25 as 2.3
    // while C1 keeps the 4 places set before.
    EXPECT_EQ(printed(r, "PRIN C1 C3", 1), (std::vector<std::string>{"2.3"}));
}

TEST(ColumnFunctions, DecimalPlacesOutsideZeroToEightAreRefused) {
    // Covers both forms of DISP, with and without a column. The value must still print as 1.500,
    // so a refused command changes neither the number nor its display.
    for (const char* line : {"ROUN C1 9", "ROUN C1 -1", "DISP C1 9", "DISP 12"}) {
        auto r = run(set(1, "1.5") + line + "\nPRIN C1\n");
        EXPECT_EQ(after(r, std::string("Command ?  ") + line).back(), "ERROR!  Decimal places must be 0 to 8") << line;
        EXPECT_EQ(printed(r, "PRIN C1"), (std::vector<std::string>{"1.500"})) << line;
    }
}

// Regression: a display code on an empty column made its count cell positive,
// so the empty column looked as if it held data.
TEST(ColumnFunctions, DisplayCodeOnAnEmptyColumnMadeItLookFull) {
    // A code of 2 alone would make the count cell 0.2, and holdsData() tests only whether that
    // cell is above 0.
    auto r = run("DISP C5 2\nINFO\n");
    EXPECT_EQ(after(r, "Command ?  DISP C5 2").back(), "ERROR!  No data in C5");
    EXPECT_EQ(count(r, "All columns empty and un-named"), 2);
}

TEST(SortAndRank, WorkedExamples) {
    // Equal values share the mean of the places they take: the two 4s stand second and third and
    // rank 2.5 each, and three 7s rank (1 + 2 + 3) / 3 = 2. SORT without a destination writes to
    // C0.
    auto r = run(set(1, "4 2 4 9") + set(2, "7 7 7") + "RANK C1 C3\nRANK C2 C4\nSORT C1\nPRIN C3\nPRIN C4\nPRIN C0\n");
    EXPECT_EQ(printed(r, "PRIN C3"), (std::vector<std::string>{"2.500", "1.000", "2.500", "4.000"}));
    EXPECT_EQ(printed(r, "PRIN C4"), (std::vector<std::string>{"2.000", "2.000", "2.000"}));
    EXPECT_EQ(printed(r, "PRIN C0"), (std::vector<std::string>{"2.000", "4.000", "4.000", "9.000"}));
}

TEST(SortAndRank, EmptyColumnGivesAnEmptyDestinationSilently) {
    // C2 holds a 5 beforehand, so the test also shows that sorting an empty column clears what the
    // destination had.
    auto r = run(set(2, "5") + "SORT C1 C2\nINFO\n");
    EXPECT_EQ(after(r, "Command ?  SORT C1 C2"), std::vector<std::string>{});
    EXPECT_EQ(count(r, "All columns empty and un-named"), 2);
}

}  // namespace
