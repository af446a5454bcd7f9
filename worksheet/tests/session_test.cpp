// Whole sessions: the command cycle and its messages, start-up, INFO,
// HELP, PRINt, SET, READ, NAME, the printer and the exit dialogue.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/terminal/virtual_console.h"
#include "tests/support/testdir.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/tests/fixture.h"

namespace {

using gl_test::after;
using gl_test::count;
using gl_test::run;
using testing_support::TempDir;

// Feeds whole sessions to the program through a virtual console and checks the lines, bells and
// exit status that come back. Commands in one string share one worksheet, so the early ones set up
// the data that later ones print or list. Results are looked up by their exact text, which makes
// the spacing part of what is fixed. Tests that pass false to run() supply the exit keys
// themselves. Three tests build the console directly, to look at its pages or help window or to
// send keys that plain text cannot express.
TEST(StartUp, TitleScreenThenInformationOnAnEmptyWorksheet) {
    auto r = run("");
    EXPECT_EQ(dialogue::find(r.lines, "                 +      G  R  I  D  L  O  R  E      +"), 5);
    EXPECT_EQ(r.lines[3], std::string(20, ' ') + std::string(30, '='));
    EXPECT_EQ(r.lines[4], std::string(17, ' ') + "+" + std::string(34, ' ') + "+");
    EXPECT_EQ(r.lines[13], "  Press ENTER to start  .. HELP gives a list of commands");
    EXPECT_GE(dialogue::find(r.lines, "All columns empty and un-named"), 0);
    EXPECT_GE(dialogue::find(r.lines, "45 columns of length 1000000 still available for use"), 0);
    EXPECT_EQ(r.status, 0);
}

TEST(CommandCycle, MessagesAndWhenTheyAreSuppressed) {
    struct Case {
        const char* line;
        const char* message;  // the closing message, or ""
        int bells;
    };
    // Bells count the refusals: "SET " rings for its own message and again for the closing one,
    // while "PRIN 'nobody'" rings once, because the closing message is held back after the
    // not-found report.
    const Case cases[] = {
        {"ab", "Word not recognised", 1},
        {"abcd", "Word not found", 1},
        {"abcdef C1", "Word not found", 1},
        {"PRIN", "Column and/or values not specified", 1},
        {"SET ", "Column and/or values not specified", 2},  // after SET's own message
        {"PRIN 'nobody'", "", 1},                          // the not-found report only
        {"NOTE anything at all", "", 0},
        {"stop now", "", 0},
        {"FERA", "", 1},                                   // its own message only
        {"SUM ", "Column and/or values not specified", 2},  // after the report on C0
    };
    for (const Case& c : cases) {
        auto r = run(std::string(c.line) + "\n");
        auto tail = after(r, dialogue::shown(std::string("Command ?  ") + c.line));
        // The tail may be empty, and back() on an empty vector is undefined.
        std::string last = tail.empty() ? "" : tail.back();
        if (*c.message)
            EXPECT_EQ(last, c.message) << c.line;
        else {
            // With no closing message expected, the last line is left open, as it may come from
            // the command's own report or from the exit dialogue; only the three general messages
            // must be absent.
            EXPECT_EQ(count(r, "Word not found"), 0) << c.line;
            EXPECT_EQ(count(r, "Column and/or values not specified"), 0) << c.line;
            EXPECT_EQ(count(r, "Word not recognised"), 0) << c.line;
        }
        EXPECT_EQ(r.bells, c.bells) << c.line;
    }
}

TEST(CommandCycle, ANameUsedBeforeItIsDefinedIsReportedAlone) {
    auto r = run("PRIN 'height'\n");
    auto tail = after(r, "Command ?  PRIN 'height'");
    // Exactly two lines means that no general message follows the report. The assertion also
    // guards the two index reads below.
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0], "");
    EXPECT_EQ(tail[1], "The name 'height' not found");
}

TEST(CommandCycle, StopInAnyCaseStartsTheExitDialogue) {
    for (const char* word : {"STOP", "stop", "Stop"}) {
        auto r = run(std::string(word) + "\nnx", false);
        EXPECT_GE(dialogue::find(r.lines, "Current worksheet not saved"), 0) << word;
        EXPECT_EQ(r.lines.back(), "--END--") << word;
    }
}

// Regression: a column number above C46 was used as written, beyond the worksheet.
TEST(CommandCycle, ColumnsBeyondC46WroteOutsideTheWorksheet) {
    auto r = run("SET C47\nREAD C1 C99\n");
    EXPECT_EQ(count(r, "ERROR!  There is no column C47 - columns are C0 to C46"), 1);
    EXPECT_EQ(count(r, "ERROR!  There is no column C99 - columns are C0 to C46"), 1);
    // Here -1 means not found: the refusal has to come before any data prompt appears.
    EXPECT_EQ(dialogue::find(r.lines, "  DATA > "), -1);
}

TEST(ExitDialogue, AnyOtherKeyContinuesAndYesSaves) {
    TempDir d;
    // After the first stop, n declines the save and q, being neither x nor X, returns to the
    // commands. The second stop takes y, the file name with its Enter, and x. Only the first
    // dialogue reports an unsaved worksheet, hence the count of 1.
    auto r = run("SET C1\n5\nEND\nstop\nnqINFO\nstop\nyfinal\nx", false);
    EXPECT_EQ(count(r, "Current worksheet not saved"), 1);
    EXPECT_GE(dialogue::find(r.lines, "<final> saved"), 0);
    EXPECT_EQ(r.lines.back(), "--END--");
    EXPECT_TRUE(d.exists("final.GLR"));
    EXPECT_TRUE(d.exists("final.NAM"));
}

TEST(Help, FivePagesWithNextLastAndExit) {
    platform::VirtualConsole con("\nhelp\nnnnnnlle?\nestop\nnx");
    worksheet::runGridlore(con);
    auto pages = con.pages();
    std::vector<std::string> titles;
    for (const auto& p : pages) {
        auto rows = dialogue::lines(p);
        // The console's pages include other screens too. Searching with rfind from position 0 is a
        // starts-with test, so only pages headed by the help title are collected.
        if (!rows.empty() && rows[0].rfind("          GRIDLORE  HELP     Commands", 0) == 0) titles.push_back(rows[0]);
    }
    const std::string t = "          GRIDLORE  HELP     Commands" + std::string(20, ' ') + "Page ";
    // N five times (the fifth ignored), L twice, E; then "?" shows page 1 again.
    EXPECT_EQ(titles, (std::vector<std::string>{t + "1 of 5", t + "2 of 5", t + "3 of 5", t + "4 of 5", t + "5 of 5",
                                                 t + "4 of 5", t + "3 of 5", t + "1 of 5"}));
}

TEST(Help, EveryWordOfTheTableIsOnAPageAndEveryPageFits) {
    std::string all;
    for (int page = 1; page <= 5; ++page) {
        std::vector<std::string> text = worksheet::helpPageText(page);
        // With the two lines added, the text of a page may take at most 22 of the 24.
        EXPECT_LE(text.size() + 2, 24u) << page;
        for (auto& l : text) {
            EXPECT_LE(l.size(), 80u) << l;
            all += l + "\n";
        }
    }
    for (const auto& row : worksheet::commandTable()) {
        std::string word;
        // Table keys are in lower case and may be padded with blanks, while the pages show
        // capitals. The shift is right for a to z only; a key with a digit or a sign would turn
        // into another character and not be found.
        for (char c : row.key)
            if (c != ' ') word += static_cast<char>(c - 'a' + 'A');
        EXPECT_NE(all.find(word), std::string::npos) << row.key;
    }
}

TEST(Numbers, RegressionANumberBeyondARealWasTakenAsInfinity) {
    // DEFI 1e400 is refused outright, while 1.7e38 still fits. In SET and READ one number out of
    // range rejects its whole line, so C1 gets only the 3, and C4 and C5 only the row "4 5". The
    // NOTE line shows that free text is not checked for numbers, which keeps the "nothing done"
    // count at 1.
    auto r = run("DEFI 1e400 3 C2\nDEFI 1.7e38 1 C3\nSET C1\n1 1e39 2\n3\nEND\nREAD C4 C5\n1 -2e38\n4 5\nEND\n"
                 "NOTE 1e400 is refused\nINFO\n");
    const std::string beyond = "ERROR!  Number too large (beyond 1.7E38)";
    EXPECT_EQ(count(r, beyond + " - nothing done"), 1);
    EXPECT_EQ(count(r, beyond + " - re-enter line"), 2);
    EXPECT_EQ(count(r, "     1 data items entered in C1"), 1);
    for (const char* line : {"    C1              n=  1", "    C3              n=  1", "    C4              n=  1",
                             "    C5              n=  1"})
        EXPECT_EQ(count(r, line), 1) << line;
    // This line would appear if the refused DEFI had filled its three rows.
    EXPECT_EQ(count(r, "    C2              n=  3"), 0);
}

// On a terminal: the command line keeps the session's commands, and F1 there
// names its keys and HELP.
TEST(CommandLine, UpRecallsACommandAndF1NamesTheKeysAndHelp) {
    using platform::kExtendedKey;
    std::vector<int> keys = platform::typedText("\nset c1\n1 2 3\nend\nsum c1\n");
    // Up brings back "sum c1" and Enter runs it again. F1 then opens the help, and z closes it
    // without reaching the command line, so stop is read as a command of its own.
    keys.insert(keys.end(), {kExtendedKey | platform::scan::Up, platform::kEnter, platform::kHelpKey, 'z'});
    const auto rest = platform::typedText("stop\nnx");
    keys.insert(keys.end(), rest.begin(), rest.end());
    platform::VirtualConsole con(keys);
    std::string help;
    int waits = 0;
    // The console waits once for each key, so the number of keys before rest is also the number of
    // the wait for z: 25 typed characters and 4 special entries make it the 29th.
    const int helpUp = static_cast<int>(keys.size() - rest.size());  // the wait for the key closing it
    // The help text has to be copied during that wait, because the window is gone once the key is
    // taken.
    con.onKeyWait([&] {
        if (++waits == helpUp)
            for (const std::string& l : con.helpLines()) help += l + " ";
    });
    EXPECT_EQ(worksheet::runGridlore(con), 0);
    const std::string t = con.transcript();
    // The sum of 1, 2 and 3 must appear twice, once for the typed command and once for the
    // recalled one. Moving on by one character keeps the search from finding the same place again.
    std::size_t sums = 0;
    for (std::size_t at = 0; (at = t.find("Sum of     C1   =     6.000", at)) != std::string::npos; ++at) ++sums;
    EXPECT_EQ(sums, 2u) << t;
    for (const char* part : {"GRIDLORE:", "Up and Down recall", "F3", "HELP lists the commands", "STOP ends GRIDLORE",
                             "Ctrl-C"})
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
}

// Regression: F1 at the HELP pages named no key, and said ESC counted as any
// other key where the other keys are not taken.
TEST(CommandLine, F1AtTheHelpPagesNamesTheirKeys) {
    std::vector<int> keys = platform::typedText("\nhelp\n");
    keys.insert(keys.end(), {platform::kHelpKey, 'z', 'E'});
    const auto rest = platform::typedText("stop\nnx");
    keys.insert(keys.end(), rest.begin(), rest.end());
    platform::VirtualConsole con(keys);
    std::string help;
    int waits = 0;
    // One less than in the test above, because E follows the z here. There are 9 keys before rest,
    // the help window is up at the 8th wait, and E then leaves the HELP pages so that stop reaches
    // the command line.
    const int helpUp = static_cast<int>(keys.size() - rest.size() - 1);
    con.onKeyWait([&] {
        if (++waits == helpUp)
            for (const std::string& l : con.helpLines()) help += l + " ";
    });
    EXPECT_EQ(worksheet::runGridlore(con), 0);
    for (const char* part : {"one key", "N shows the next page", "E leaves", "ESC does nothing"})
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
}

TEST(SetCommand, AppendsToTheColumn) {
    auto r = run("SET C3\n1\n2\n3\n4\nEND\nSET C3\n1 2 3\nEND\nINFO\n");
    // The second SET lists rows 5 to 7.
    int i = dialogue::find(r.lines, "  5.      1.000");
    ASSERT_GE(i, 0);
    EXPECT_EQ(r.lines[static_cast<std::size_t>(i) + 1], "  6.      2.000");
    EXPECT_EQ(r.lines[static_cast<std::size_t>(i) + 2], "  7.      3.000");
    // The message counts the items of this entry, 3, while INFO gives the length of the whole
    // column, 7.
    EXPECT_EQ(count(r, "     3 data items entered in C3"), 1);
    EXPECT_EQ(count(r, "    C3              n=  7"), 1);
}

TEST(SetCommand, ACommaEndsNothingAndAnEmptyLineEndsTheEntry) {
    // A token runs to the next blank and its number ends at the comma, so "1,5" gives 1 and the 5
    // is lost. The empty line then does the work of END.
    auto r = run("SET C1\n1,5 7\n\nPRIN C1\n");
    EXPECT_EQ(count(r, "     2 data items entered in C1"), 1);
    auto table = after(r, "Command ?  PRIN C1");
    // Four lines come before the first row, the last of them the row counts; two rows and a
    // closing blank line make seven. The row checks in these tests start at index 4 for this
    // reason.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[4], "  1.      1.000");
    EXPECT_EQ(table[5], "  2.      7.000");
    // A token that starts like a number but is none still takes a row, as 0.
    auto odd = run("SET C2\n- . 3x 1.2.3\n\nPRIN C2\n");
    auto rows = after(odd, "Command ?  PRIN C2");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[4], "  1.      0.000");
    EXPECT_EQ(rows[5], "  2.      0.000");
    // The number ends at the first character that does not fit it: "3x" gives 3, and "1.2.3" below
    // gives 1.2.
    EXPECT_EQ(rows[6], "  3.      3.000");
    EXPECT_EQ(rows[7], "  4.      1.200");
    auto noColumn = run("SET \n");
    EXPECT_EQ(count(noColumn, "No column specified"), 1);
}

TEST(SetCommand, ATabBetweenValuesOrWordsIsABlank) {
    // Tab-separated text, as a spreadsheet puts it on the clipboard.
    auto r = run("SET C1\n1\t2 3\nEND\nsum\tc1\nPRIN C1\n");
    EXPECT_EQ(count(r, "     3 data items entered in C1"), 1);
    auto table = after(r, "Command ?  PRIN C1");
    ASSERT_GE(table.size(), 7u);
    EXPECT_EQ(table[4], "  1.      1.000");
    EXPECT_EQ(table[5], "  2.      2.000");
    EXPECT_EQ(table[6], "  3.      3.000");
    // The command was typed with a tab but is found with a blank, so the tab has become one in the
    // echoed line as well.
    auto sum = after(r, "Command ?  sum c1");
    ASSERT_FALSE(sum.empty());
    EXPECT_EQ(count(r, "Word not found"), 0);
    std::string all;
    for (const auto& l : sum) all += l + "\n";
    EXPECT_NE(all.find("6.000"), std::string::npos) << all;
}

TEST(ReadCommand, RowsOfExactlyTheRightCountOnly) {
    // The first READ refuses two lines and takes two. The second fills its columns in the order
    // written, so 7 goes to C4 and 8 replaces the 2 in C2.
    auto r = run("READ C1-C3\n1 2\n1 2 3 4\n1 2 3\n4 5 6\nEND\nREAD C4 C2\n7 8\nEND\nPRIN C1-C4\n");
    EXPECT_EQ(count(r, "Too few data items - re-enter line"), 1);
    EXPECT_EQ(count(r, "Too many data items - re-enter line"), 1);
    EXPECT_EQ(count(r, "   2 rows of data entered into C1-C3"), 1);
    EXPECT_EQ(count(r, "   1 rows of data entered into C4-C2"), 1);
    // The same row is asked again after a refused one.
    EXPECT_EQ(count(r, "  DATA Row  1 > 1 2 3 4"), 1);
    EXPECT_EQ(count(r, "  DATA Row  1 > 1 2 3"), 1);
    EXPECT_EQ(count(r, "  1.      1.000     8.000     3.000     7.000"), 1);
    // The 5 that C2 held in row 2 is gone: READ replaces a column, where SET appends to it.
    EXPECT_EQ(count(r, "  2.      4.000               6.000"), 1);
}

// Regression: a row of eleven numbers for ten columns was cut to ten and stored.
TEST(ReadCommand, ARowOfElevenNumbersWasCutToTen) {
    auto r = run("READ C1-C10\n1 2 3 4 5 6 7 8 9 10 11\n1 2 3 4 5 6 7 8 9 10\nEND\n");
    EXPECT_EQ(count(r, "Too many data items - re-enter line"), 1);
    EXPECT_EQ(count(r, "   1 rows of data entered into C1-C10"), 1);
    // A range of eleven columns is refused before any row is asked for.
    auto wide = run("READ C1-C11\n");
    EXPECT_EQ(count(wide, "READ takes at most 10 columns - no data read"), 1);
}

TEST(NameCommand, NamesUnnamesAndIsFoundByLaterCommands) {
    // PRIN must keep the order of the names as written, so C2 comes first. The later 'abc has no
    // closing quote and counts as an empty name, which removes the name of C1.
    auto r = run("SET C1\n1\nEND\nSET C2\n2\nEND\nNAME C1 'height' C2 'weight'\nPRIN 'weight' 'height'\nNAME C1 'abc\nINFO\n");
    EXPECT_EQ(count(r, "C1 = 'height'"), 1);
    EXPECT_EQ(count(r, "C2 = 'weight'"), 1);
    EXPECT_EQ(count(r, "           C2        C1"), 1);
    EXPECT_EQ(count(r, "C1 =  < blank >"), 1);
    EXPECT_EQ(count(r, "    C1              n=  1"), 1);
}

TEST(Print, ARangeShowsAtMostSevenColumnsAListInItsOrder) {
    std::string fill;
    // Each column holds its own number, so a value printed under the wrong heading would show.
    for (int c = 1; c <= 12; ++c) fill += "SET C" + std::to_string(c) + "\n" + std::to_string(c) + "\nEND\n";
    auto r = run(fill + "PRIN C1-C12\nPRIN C3 C1\n");
    auto wide = after(r, "Command ?  PRIN C1-C12");
    ASSERT_GE(wide.size(), 5u);
    EXPECT_EQ(wide[1], "           C1        C2        C3        C4        C5        C6        C7");
    EXPECT_EQ(wide[3], "        (n=  1)   (n=  1)   (n=  1)   (n=  1)   (n=  1)   (n=  1)   (n=  1)");
    EXPECT_EQ(wide[4], "  1.      1.000     2.000     3.000     4.000     5.000     6.000     7.000");
    auto two = after(r, "Command ?  PRIN C3 C1");
    EXPECT_EQ(two[1], "           C3        C1");
    EXPECT_EQ(two[4], "  1.      3.000     1.000");
}

TEST(Print, PausesAfterEveryTwentiethRowAndXEndsTheTable) {
    std::string data;
    for (int i = 1; i <= 45; ++i) data += std::to_string(i) + "\n";
    // With 45 rows the first table pauses after rows 20 and 40, answered by a blank and q. The
    // second ends at its first pause with x, which gives three pauses in all.
    auto r = run("SET C1\n" + data + "END\nPRIN C1\n qINFO\nPRIN C1\nx");
    EXPECT_EQ(count(r, "More ? ... Any key to continue or X to exit"), 3);
    // Row 45 is past the point where the second table was ended.
    EXPECT_EQ(count(r, " 45.     45.000"), 2);  // SET's listing and the first table, to its end
    EXPECT_EQ(count(r, " 21.     21.000"), 2);  // the second table stopped at row 20
    EXPECT_EQ(count(r, " 20.     20.000"), 3);
}

TEST(Information, PausesAfterColumns18And36WhenMoreFollow) {
    // A pause comes only if a filled column follows: C20 lies beyond 18 and C40 beyond 36. The
    // blank and the q answer the two pauses, and as neither is x the list runs on to C40.
    auto r = run("SET C1\n1\nEND\nSET C20\n1\nEND\nSET C40\n1\nEND\nINFO\n q");
    EXPECT_EQ(count(r, "More ? ...   Any key to continue or X to exit"), 2);
    EXPECT_EQ(count(r, "   C40              n=  1"), 1);
}

TEST(Printer, PromptAndCommandLineGoToThePrinter) {
    TempDir d;
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    std::string path = getenv("PATH");
    setenv("PATH", "/nonexistent", 1);  // no spooler: the text goes to the file
    // The printer is switched on twice to show that the note about the file appears only the first
    // time.
    auto r = run("PRON\nSET C1\n4\nEND\nPROF\nPRON\nPROF\n");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(count(r, "Output now directed to PRINTER"), 2);
    EXPECT_EQ(count(r, "(printed output goes to the file PRINTER.TXT)"), 1);
    // While the printer is on, the console shows one blank after the question mark; the printed
    // line checked below has two.
    EXPECT_EQ(count(r, "Command ? SET C1"), 1);
    std::string printed = d.read("PRINTER.TXT");
    EXPECT_NE(printed.find("Command ?  SET C1\r\n"), std::string::npos);
    EXPECT_NE(printed.find("     1 data items entered in C1\r\n"), std::string::npos);
}

}  // namespace
