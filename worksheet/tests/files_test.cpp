// SAVE, RETRieve, FREAd, FWRIte, FERAse, DIREctory and LOGD in a
// temporary directory, their files checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/testdir.h"
#include "worksheet/real6.h"
#include "worksheet/tests/fixture.h"

namespace {

using gl_test::after;
using gl_test::count;
using gl_test::run;
using testing_support::TempDir;

// The six bytes a worksheet cell takes on disk. The status of encodeReal6 is dropped, and a value
// beyond the format comes back as six zero bytes, the same as real(0), so pass only values the
// format holds.
std::string real(double v) {
    auto b = worksheet::encodeReal6(v).bytes;
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}
// Bytes of the examples written out by hand.
std::string hex(std::initializer_list<int> bytes) {
    std::string s;
    // Values run from 0 to 255; the cast keeps the bit pattern of those above 127 even where char
    // is signed.
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TEST(Save, WorksheetWithDataInC2AndC5) {
    // Constructed before run(), because the commands create and look up their files in this
    // folder. Drive a: leads here too: SAVE a:test is read back below as test.GLR.
    TempDir d;
    auto r = run("SET C2\n1 10\nEND\nSET C5\n3\nEND\nNAME C2 'ab'\nSAVE a:test\n");
    EXPECT_EQ(count(r, "Now saving <a:test>"), 1);
    EXPECT_EQ(count(r, "<a:test> saved"), 1);
    const std::string zero(6, '\0');
    // Hand-encoded so that the expectation does not lean on the encoder under test. 5 is 1.25 x
    // 2^2: exponent byte 129 + 2 = 0x83, and the fraction .25 is the second bit below the sign in
    // the last byte, 0x20. 3 is 1.5 x 2^1, which gives 0x82 and 0x40.
    const std::string two = hex({0x82, 0, 0, 0, 0, 0}), five = hex({0x83, 0, 0, 0, 0, 0x20});
    const std::string one = hex({0x81, 0, 0, 0, 0, 0}), ten = hex({0x84, 0, 0, 0, 0, 0x20});
    const std::string three = hex({0x82, 0, 0, 0, 0, 0x40});
    // Layout: first and last column (2, 5), then for each column in between two count cells and
    // its values. C2 has 2, 2, 1, 10; the empty C3 and C4 still take two zero cells each; C5 has
    // 1, 1, 3.
    EXPECT_EQ(d.read("test.GLR"), two + five + two + two + one + ten + zero + zero + zero + zero + one + one + three);
    // One line a column from C2 to C5: a name is padded to ten characters with its quotes, an
    // unnamed column is a single blank.
    EXPECT_EQ(d.read("test.NAM"), "'ab'      \r\n \r\n \r\n \r\n");
}

TEST(Retrieve, ReadsBackBitForBitAndKeepsTheDisplayCode) {
    TempDir d;
    // 12 values shown with 3 decimals: a count cell of 12.3.
    std::string file = real(1) + real(1) + real(12) + real(12.3);
    // Sevenths do not fit the 39-bit fraction, so real() rounds them here. Decoding is exact and
    // encoding a rounded value again changes nothing, which is why the saved copy can match byte
    // for byte.
    for (int i = 1; i <= 12; ++i) file += real(i / 7.0);
    d.write("CODE.GLR", file);
    d.write("CODE.NAM", "'x'       \r\n");
    auto r = run("RETR code\nINFO\nSAVE again\n");
    EXPECT_EQ(count(r, "Now retrieving <code>"), 1);
    // Twice: RETRieve lists the columns itself, and INFO lists them again.
    EXPECT_EQ(count(r, "    C1  'x'         n= 12"), 2);
    EXPECT_EQ(d.read("again.GLR"), file);
    EXPECT_EQ(d.read("again.NAM"), "'x'       \r\n");
}

TEST(Retrieve, MergesIntoTheWorksheet) {
    TempDir d;
    std::string file = real(1) + real(3);
    for (int c = 1; c <= 3; ++c) file += real(1) + real(1) + real(c);
    d.write("SMALL.GLR", file);
    d.write("SMALL.NAM", " \r\n \r\n \r\n");
    // C10 lies outside the file's span 1 to 3 and must survive, while C2 lies inside and must lose
    // all three old values, not just its first.
    auto r = run("SET C10\n42\nEND\nSET C2\n5 6 7\nEND\nRETRIEVE small\nPRIN C10\nPRIN C2\n");
    EXPECT_EQ(count(r, "   C10              n=  1"), 1);  // INFO after RETRieve
    EXPECT_EQ(after(r, "Command ?  PRIN C10")[4], "  1.     42.000");
    auto c2 = after(r, "Command ?  PRIN C2");
    ASSERT_EQ(c2.size(), 6u);  // one row: the file's count
    EXPECT_EQ(c2[4], "  1.      2.000");
}

// Regression: a truncated or damaged data file was merged as far as it went.
TEST(Retrieve, ADamagedFileWasMergedAsFarAsItWent) {
    TempDir d;
    // A whole file of nine cells: columns 1 to 2, C1 with 7 and 8, C2 with 9. The first three
    // cases damage only its end, so C1 could still be read from them; it must stay 5 all the same,
    // which holds only if the file is checked to its end before anything is merged.
    std::string good = real(1) + real(2) + real(2) + real(2) + real(7) + real(8) + real(1) + real(1) + real(9);
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() - 6)},
        {"oddlength", good.substr(0, good.size() - 1)},
        {"toolong", good + real(0)},
        {"badspan", real(3) + real(2)},
        {"badcount", real(1) + real(1) + real(2.5) + real(2.5) + real(1) + real(2)},
        {"hugecount", real(1) + real(1) + real(1e7) + real(1e7)},
        {"countcell", real(1) + real(1) + real(1) + real(3) + real(5)},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        d.write(std::string(name) + ".GLR", bytes);
        auto r = run("SET C1\n5\nEND\nRETR " + std::string(name) + "\nPRIN C1\n");
        EXPECT_EQ(count(r, "Nothing retrieved - the worksheet is unchanged"), 1) << name;
        auto table = gl_test::after(r, "Command ?  PRIN C1");
        // A PRIN table takes five lines besides its rows, so six lines mean one row. The assertion
        // also guards the index 4 below.
        ASSERT_EQ(table.size(), 6u) << name;
        EXPECT_EQ(table[4], "  1.      5.000") << name;
    }
}

TEST(Retrieve, MissingFilesAreReported) {
    TempDir d;
    auto r = run("RETR nothing\nRETR\nalso\n");
    EXPECT_EQ(count(r, "The file <nothing> was not found - reactivate RETRieve"), 1);
    EXPECT_EQ(count(r, "The file <also> was not found - reactivate RETRieve"), 1);
    // A data file without its names file is still retrieved; the name given to C1 before stays.
    d.write("NONAMES.GLR", real(1) + real(1) + real(1) + real(1) + real(4));
    auto n = run("NAME C1 'keep'\nRETR nonames\n");
    EXPECT_EQ(count(n, "The names file <nonames.NAM> was not found - column names unchanged"), 1);
    EXPECT_EQ(count(n, "    C1  'keep'      n=  1"), 1);
}

// Regression: a value beyond the format's range was written as a wrong value.
TEST(Save, AValueBeyondTheFormatWasWrittenWrong) {
    TempDir d;
    auto r = run("SET C1\n1\nEND\nSAVE\n\nasked\n");
    EXPECT_EQ(count(r, "Specify filename with NO extension e.g. a:myfile"), 1);
    EXPECT_EQ(count(r, "  Filename ?"), 1);  // asked again after the empty answer
    EXPECT_EQ(count(r, "  Filename ?  asked"), 1);
    EXPECT_TRUE(d.exists("asked.GLR"));
    d.write("KEEP.GLR", "old");
    // 2e19 itself fits the format, so SET takes it; only the product, 4e38, passes the limit of
    // about 1.7E38. savePair meets it while encoding, before either file is replaced, so the old
    // bytes stay and no names file appears.
    auto big = run("SET C1\n1 2e19\nEND\nMULT C1 C1 C1\nSAVE KEEP\n");  // 4e38 in row 2
    EXPECT_EQ(count(big, "Cannot save <KEEP>"), 1);
    EXPECT_EQ(count(big, "  (C1 row 2 holds a value no worksheet file holds - nothing written)"), 1);
    EXPECT_EQ(d.read("KEEP.GLR"), "old");
    EXPECT_FALSE(d.exists("KEEP.NAM"));
}

TEST(Save, AFileThatCannotBeCreatedKeepsTheOldPair) {
    TempDir d;
    auto r = run("SET C1\n1\nEND\nSAVE nodir\\x\n");
    EXPECT_EQ(count(r, "Cannot save <nodir\\x>"), 1);
    // The folder is what is missing: path not found, not file not found.
    EXPECT_EQ(count(r, "  (no such directory)"), 1);
}

TEST(FileRead, FieldsSeparatedByBlanksCommasAndSemicolons) {
    TempDir d;
    // The answer 4 is the column of the first field; the next two fields go to C5 and C6.
    d.write("in.txt", "1; 2, 3\r\n");
    auto r = run("FREAD in.txt\n4\nPRIN C4 C5 C6\n");
    EXPECT_EQ(count(r, "1; 2, 3"), 1);  // echoed
    EXPECT_EQ(count(r, "Data fed into C4-C6"), 1);
    EXPECT_EQ(count(r, "  1.      1.000     2.000     3.000"), 1);
}

TEST(FileRead, HeadingsEndLinesFullColumnsAndMissingFiles) {
    TempDir d;
    // The heading gives no row, x gives C2 no value, and the 9 9 after the tab line is not read:
    // C1 ends with 2 values and C2 with 1.
    d.write("DATA.TXT", "Height Weight\r\n1 2\r\n3 x\r\n\t\r\n9 9\r\n");
    auto r = run("SET C1\n7 7 7 7\nEND\nFREA\ndata.txt\nx\n1\nPRIN C1 C2\nFREA none.txt\n");
    EXPECT_EQ(count(r, "Give a column number from 0 to 46"), 1);
    EXPECT_EQ(count(r, "Data fed into C1-C1"), 1);
    EXPECT_EQ(count(r, "        (n=  2)   (n=  1)"), 1);  // FREAd replaces C1 from row 1
    EXPECT_EQ(count(r, "  2.      3.000"), 1);
    EXPECT_EQ(count(r, "The file <none.txt> was not found - reactivate FREAD"), 1);
    EXPECT_EQ(count(r, "Column and/or values not specified"), 0);
}

// Regression: F1 at the start column gave only the generic text. ESC there
// asks again, as the help says.
TEST(FileRead, HelpAtTheStartColumnSaysWhatItTakesAndThatThereIsNoWayBack) {
    TempDir d;
    d.write("in.txt", "5\r\n");
    platform::VirtualConsole con(platform::typedText("\nFREAD in.txt\n\x1b\n2\nstop\nnx"));
    std::vector<std::string> help;
    // Set up before the run, since help is filled while the dialogue goes on; the script itself
    // types no F1.
    dialogue::recordHelp(con, help);
    EXPECT_EQ(worksheet::runGridlore(con), 0);
    EXPECT_TRUE(std::any_of(help.begin(), help.end(), [](const std::string& h) {
        return h.find("The column, 0 to 46, that takes each line's first field") != std::string::npos &&
               h.find("There is no way back here") != std::string::npos;
    }));
    EXPECT_NE(con.transcript().find("Give a column number from 0 to 46"), std::string::npos);
    EXPECT_NE(con.transcript().find("Data fed into C2-C2"), std::string::npos);
}

TEST(FileWrite, WholeNumbersWithoutDecimalsOthersWithThree) {
    TempDir d;
    // The comma and the final blank are single keys taken after each write, not part of a command.
    auto r = run("SET C1\n2 2.5\nEND\nSET C2\n-1\nEND\nFWRI out.txt\n1\n1\n,FWRITE\nboth.txt\n1\n2\n ");
    EXPECT_EQ(count(r, "<out.txt> now written"), 1);
    EXPECT_EQ(d.read("out.txt"), "2\r\n2.500\r\n");
    // C2 is one value shorter than C1, so its second row is written as 0.
    EXPECT_EQ(d.read("both.txt"), "2 -1\r\n2.500 0\r\n");
    EXPECT_EQ(count(r, "Column and/or values not specified"), 0);
}

TEST(FileWrite, RegressionWholeNumbersFrom1e15OnWereWrittenWithDecimals) {
    TempDir d;
    // -1e20 is beyond a 64-bit integer, so whole numbers cannot be told by converting to one.
    // 2000000000000000.5 is exact in a double and keeps its decimals; 123456789012345678 is not,
    // and the nearest double is 123456789012345680.
    run("SET C1\n1e15 -1e20 2000000000000000.5 123456789012345678\nEND\nFWRI big.txt\n1\n1\n ");
    EXPECT_EQ(d.read("big.txt"),
              "1000000000000000\r\n-100000000000000000000\r\n2000000000000000.500\r\n123456789012345680\r\n");
}

TEST(FileRead, RegressionANumberBeyondARealWasReadAsInfinity) {
    TempDir d;
    d.writeLines("BIG.TXT", {"1 2", "3 2e38", "5 6"});
    auto r = run("SET C1\n9\nEND\nFREA BIG.TXT\n1\nPRIN C1\n");
    EXPECT_EQ(count(r, "ERROR!  Number too large (beyond 1.7E38) in line 2 - nothing read"), 1);
    EXPECT_EQ(count(r, "        (n=  1)"), 1);  // C1 as it was
}

TEST(FileErase, AWorksheetPairOrOneFile) {
    TempDir d;
    // A name without an extension stands for the pair, so the first FERAse removes both files and
    // the second finds none.
    auto r = run("SET C1\n1\nEND\nSAVE a:test\nFERA a:test\nFERA a:test\n");
    EXPECT_FALSE(d.exists("test.GLR"));
    EXPECT_FALSE(d.exists("test.NAM"));
    EXPECT_EQ(count(r, "The file <a:test> is now ERASED"), 1);
    EXPECT_EQ(count(r, "The file <a:test> was not found - reactivate FERASE"), 1);
    d.write("NOTES.TXT", "x");
    auto one = run("FERA notes.txt\n");
    EXPECT_FALSE(d.exists("NOTES.TXT"));
    EXPECT_EQ(count(one, "The file <notes.txt> is now ERASED"), 1);
}

TEST(Directory, ListsFilesAndWorksheetsAndKeepsTheDrive) {
    TempDir d;
    d.write("ONE.GLR", "");
    d.write("ONE.NAM", "");
    d.write("DATA.TXT", "");
    auto r = run("DIRE\nLOGD Z:\n");
    EXPECT_EQ(count(r, "    DIRECTORY    Drive - C:\\"), 1);
    EXPECT_EQ(count(r, "DATA.TXT        ONE.GLR         ONE.NAM"), 1);
    EXPECT_EQ(count(r, "  GRIDLORE FILES"), 1);
    // The worksheet list drops the extension. The empty ONE.GLR is listed too, so a listing does
    // not depend on what the file holds.
    EXPECT_EQ(count(r, "ONE"), 1);
    EXPECT_EQ(count(r, "Drive Z: cannot be selected (no such drive) - logged drive still C:"), 1);
    auto none = run("DIRE a:\nLOGD\n");
    EXPECT_EQ(count(none, "    DIRECTORY    Drive - A:"), 1);
    EXPECT_EQ(count(none, "    DIRECTORY    Drive - C:\\"), 1);  // DIREctory gave the drive back
}

}  // namespace

namespace {

// Regression: each field added 1 to the column's count while the values
// were placed from row 1, so a column that held data came out longer than
// what was read, its old values counted in.
TEST(FileRead, ReadIntoAColumnHoldingDataCountedOnFromItsOldCount) {
    TempDir d;
    d.write("two.txt", "8\r\n9\r\n");
    auto r = run("SET C1\n1 2 3 4 5\nEND\nFREAD two.txt\n1\nPRIN C1\n");
    auto table = after(r, "Command ?  PRIN C1");
    // Five lines plus two rows; counting on from the old 5 values would have given n= 7 and seven
    // rows.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[3], "        (n=  2)");
    EXPECT_EQ(table[4], "  1.      8.000");
    EXPECT_EQ(table[5], "  2.      9.000");
}

// Regression: the name was the whole argument text, so FWRITE (the word in
// full) wrote a file called "E out.txt".
TEST(FileWrite, TheFullWordTookTheRestOfTheWordAsTheFileName) {
    TempDir d;
    run("SET C1\n4\nEND\nFWRITE out.txt\n1\n1\n ");
    EXPECT_EQ(d.read("out.txt"), "4\r\n");
    EXPECT_FALSE(d.exists("E out.txt"));
}

// Regression: FERAse without a name erased ".GLR" and ".NAM", hidden files
// of no worksheet the user named.
TEST(FileErase, WithoutANameErasedTheHiddenPair) {
    TempDir d;
    d.write(".GLR", "x");
    d.write(".NAM", "x");
    auto r = run("FERA\n");
    EXPECT_TRUE(d.exists(".GLR"));
    EXPECT_TRUE(d.exists(".NAM"));
    EXPECT_EQ(count(r, "The file <> was not found - reactivate FERASE"), 1);
}

}  // namespace

namespace {

TEST(Directory, PausesAfterThe81stNameAndListsForty) {
    TempDir d;
    // 45 + 40 = 85 names, enough to pass the pause after the 81st; the blank ending the script
    // answers it. Numbering from 100 keeps the names equally long, so they sort in numeric order.
    for (int i = 0; i < 45; ++i) d.write("W" + std::to_string(100 + i) + ".GLR", "");
    for (int i = 0; i < 40; ++i) d.write("T" + std::to_string(100 + i) + ".TXT", "");
    auto r = run("DIRE\n ");
    EXPECT_EQ(count(r, "Press any key for more.."), 1);
    EXPECT_EQ(count(r, "  ... and 5 more worksheet files"), 1);
    int i = dialogue::find(r.lines, "  GRIDLORE FILES");
    ASSERT_GE(i, 0);
    auto at = [&](int k) { return r.lines[static_cast<std::size_t>(i + k)]; };
    EXPECT_EQ(at(3), "W100            W101            W102            W103            W104");
    // Forty names at five a line fill eight lines, at(3) to at(10); the remaining 5 of the 45 are
    // only counted.
    EXPECT_EQ(at(10), "W135            W136            W137            W138            W139");
    EXPECT_EQ(at(11), "  ... and 5 more worksheet files");
}

TEST(Directory, OnThePrinterEachLineOfFiveNamesEnds) {
    TempDir d;
    for (int i = 0; i < 6; ++i) d.write("F" + std::to_string(i) + ".TXT", "");
    // Copied into a string, because setenv may invalidate the pointer getenv returns.
    std::string path = getenv("PATH");
    // With no program to be found on the path, the printed text ends up in PRINTER.TXT, where the
    // test can read it. The old path is put back after the run, as the environment belongs to the
    // whole process.
    setenv("PATH", "/nonexistent", 1);
    run("PRON\nDIRE\nPROF\n");
    setenv("PATH", path.c_str(), 1);
    std::string printed = d.read("PRINTER.TXT");
    const std::string five = "F0.TXT          F1.TXT          F2.TXT          F3.TXT          F4.TXT          ";
    // Five fields of 16 characters make 80, and the printed line must still end with its own CR
    // LF. PRINTER.TXT already exists while DIREctory runs, so it is listed as the seventh name.
    EXPECT_NE(printed.find("\r\n" + five + "\r\nF5.TXT          PRINTER.TXT     \r\n"), std::string::npos) << printed;
}

}  // namespace
