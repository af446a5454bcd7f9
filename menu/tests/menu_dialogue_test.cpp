// PX-MENU on the virtual console: the title screen and tune, the menu in its
// colours, and what each key starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "menu/menu.h"
#include "platform/files/dosname.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/testdir.h"

namespace {

using dialogue::find;
using dialogue::lines;
using platform::VirtualConsole;
using testing_support::FakeLauncher;
using testing_support::TempDir;

// Nothing has to exist here: the fake launcher records the paths and starts nothing.
constexpr const char* kInstalled = "/opt/panoptix/bin";

// Attributes: foreground on black.
constexpr std::uint8_t kLightGreen = 0x0A, kLightCyan = 0x0B, kLightRed = 0x0C, kYellow = 0x0E, kWhite = 0x0F;
// The background is in the high four bits: 7 for light grey, with black or red text on it.
constexpr std::uint8_t kBlackOnGrey = 0x70, kRedOnGrey = 0x74;

// Repeats a string and not a char, as a box character takes several bytes in UTF-8.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The whole 25-row screen as it first appears, without the blanks at the ends of rows. Entry 6 is
// on row 19 and the prompt on row 25. Tests compare with it to show that the menu was redrawn and
// hasn't scrolled.
const std::vector<std::string> kMenuRows = {
    "PX-MENU         PANOPTIX",
    "~~~~~~~~        ~~~~~~~~",
    "",
    " Module  [1]   PX-FREQ1    Frequencies of one variable",
    "                            [ NOMINAL level ]",
    "",
    " Module  [2]   PX-CROSS    Cross-tabulations of two variables",
    "                            [ NOMINAL level ]",
    "",
    " Module  [3]   PX-STATS    Statistics and plots of one or two variables",
    "                            [ NOMINAL or INTERVAL level ]",
    "",
    " Module  [4]   PX-ENTRY    Data and label entry",
    "",
    "",
    " Module  [5]   PX-CASES    Create sub-files for particular cases",
    "",
    "",
    " Module  [6]   DIRVU       Sorted Directory",
    "",
    "",
    " Module  [7]   Load        program of your own choice e.g. a spreadsheet",
    "",
    "",
    " Choose  Options Numbers    [1] to [7]       [X] to exit",
};

// What is left to check after a finished run: the pages written, the status and the sounds. The
// console itself is gone by then.
struct MenuRun {
    std::vector<std::string> pages;
    int status = -1;
    int bells = 0;
    std::vector<platform::RecordingDisplay::Tone> tones;
};

// The menu with the answers (after the title screen's ENTER).
MenuRun runMenu(platform::Launcher& launcher, const std::string& keys, std::vector<std::string> args = {"off"},
            const std::string& installDir = kInstalled) {
    // The first ENTER leaves the title screen. The keys have to end with x: without it the menu
    // waits on and the end of the input throws, which is what tests that inspect a waiting screen
    // make use of.
    VirtualConsole con("\n" + keys);
    MenuRun r;
    r.status = menu::runMenu(con, launcher, args, installDir);
    // A key left over means that a question the test expected wasn't asked.
    EXPECT_EQ(con.unreadInput(), 0u);
    EXPECT_TRUE(con.screen().blank());  // X clears the screen
    r.pages = con.pages();
    r.bells = con.log().bells;
    r.tones = con.log().tones;
    return r;
}

// The operand is compared letter for letter, so "Off" still plays, and only the first one counts,
// so "on off" plays too.
TEST(MenuTitle, TuneUnlessTheFirstArgumentIsExactlyOffOrOFF) {
    struct Case {
        std::vector<std::string> args;
        bool tune;
    } const cases[] = {{{"off"}, false}, {{"OFF"}, false}, {{"Off"}, true}, {{}, true}, {{"on", "off"}, true}};
    for (const Case& c : cases) {
        FakeLauncher fake;
        MenuRun r = runMenu(fake, "x", c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        if (!c.tune) {
            EXPECT_TRUE(r.tones.empty()) << shown;
            continue;
        }
        // A fatal check, because the loop below indexes the tones: ten notes at positions 0, 2, up
        // to 18.
        ASSERT_EQ(r.tones.size(), 21u) << shown;
        const int hz[10] = {262, 262, 294, 262, 247, 220, 247, 262, 294, 330};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(r.tones[static_cast<std::size_t>(2 * i)].hz, hz[i]) << shown;
    }
}

// Calls titleScreen directly, so the screen isn't cleared by the menu and its cells can be read
// afterwards. The tune is off, and the one key is the ENTER it waits for.
TEST(MenuTitle, TitleScreenInItsColours) {
    VirtualConsole con("\n");
    menu::titleScreen(con, true);
    auto rows = con.rows();
    // The logo: five rows of box characters, each starting with five blanks.
    for (int r = 1; r <= 5; ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(row.substr(0, 5), "     ") << r;
        // Column 6 is the left edge of the P, which is drawn in all five rows. One byte is enough
        // here, as the test only asks whether the cell is blank.
        EXPECT_NE(row.substr(5, 1), " ") << r;
        for (int c = 6; c <= 80; ++c) {
            const std::uint8_t ch = con.screen().at(c, r).ch;
            // The box characters used lie between 0xB3 and 0xDA in code page 437. A letter left in
            // UTF-8 would put other bytes in these cells.
            EXPECT_TRUE(ch == ' ' || (ch >= 0xB3 && ch <= 0xDA)) << "row " << r << " col " << c;
            if (ch != ' ') {
                EXPECT_TRUE(con.attrAt(c, r) == kWhite || con.attrAt(c, r) == kLightCyan);
            }
        }
    }
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(rows[6], std::string(16, ' ') + "╔" + repeat("═", 47) + "╗");
    EXPECT_EQ(rows[7], std::string(16, ' ') + "║  S U R V E Y   A N A L Y S I S   S Y S T E M  ║");
    EXPECT_EQ(rows[8], std::string(16, ' ') + "╚" + repeat("═", 47) + "╝");
    EXPECT_EQ(rows[9], "");
    EXPECT_EQ(rows[10], "        ■   Frequency   Tables     [ NOMINAL data up to 9 categories ]");
    EXPECT_EQ(rows[11], "        ■   Contingency Tables     [ NOMINAL data up to 9 x 9 cells  ]");
    EXPECT_EQ(rows[12], "        ■   Statistical Analysis   [ NOMINAL or INTERVAL data ]");
    EXPECT_EQ(rows[13], "");
    EXPECT_EQ(rows[14], "        ■   Data entry and selection modules");
    EXPECT_EQ(rows[15], "");
    EXPECT_EQ(rows[16], "      Press ENTER to proceed");
    EXPECT_EQ(rows[17], "");  // the ENTER
    // The frame starts after 16 blanks, at column 17. Its 47 inner columns are 18 to 64, so the
    // right bar is at column 65.
    EXPECT_EQ(con.attrAt(17, 7), kLightCyan);
    EXPECT_EQ(con.attrAt(17, 8), kLightCyan);
    EXPECT_EQ(con.attrAt(18, 8), kYellow);
    EXPECT_EQ(con.attrAt(65, 8), kLightCyan);
    // Eight blanks put the bullet at column 9. The text before NOMINAL takes columns 10 to 37, so
    // the white word covers 38 to 44 and column 45 is light cyan again. On row 13 " or " takes
    // columns 45 to 48, and INTERVAL starts at 49.
    EXPECT_EQ(con.attrAt(9, 11), kLightRed);
    EXPECT_EQ(con.attrAt(12, 11), kLightCyan);
    EXPECT_EQ(con.attrAt(38, 11), kWhite);  // NOMINAL
    EXPECT_EQ(con.attrAt(45, 11), kLightCyan);
    EXPECT_EQ(con.attrAt(49, 13), kWhite);  // INTERVAL
    EXPECT_EQ(con.attrAt(12, 15), kLightGreen);
    EXPECT_EQ(con.attrAt(7, 17), kWhite);
}

// The helper above can't be used here, as it expects a blank screen at the end. The exception
// leaves the menu on the console, so its cells can be read.
TEST(MenuScreen, RowsAndColours) {
    FakeLauncher fake;
    VirtualConsole con("\n");
    // Stop at the first key: input ends while the menu waits.
    EXPECT_THROW(menu::runMenu(con, fake, {"off"}, kInstalled), platform::InputEnded);
    EXPECT_EQ(con.rows(), kMenuRows);
    EXPECT_EQ(con.attrAt(1, 1), kYellow);    // PX-MENU
    EXPECT_EQ(con.attrAt(17, 1), kWhite);    // PANOPTIX
    EXPECT_EQ(con.attrAt(1, 2), kYellow);
    EXPECT_EQ(con.attrAt(17, 2), kWhite);
    // The columns follow from the widths of the parts: " Module  " takes 1 to 9, the key in
    // brackets 10 to 12, the module name 13 to 27, and the description starts at 28.
    EXPECT_EQ(con.attrAt(2, 4), kLightGreen);
    EXPECT_EQ(con.attrAt(10, 4), kWhite);    // [1]
    EXPECT_EQ(con.attrAt(16, 4), kYellow);   // PX-FREQ1
    EXPECT_EQ(con.attrAt(29, 4), kLightCyan);
    EXPECT_EQ(con.attrAt(31, 5), kLightCyan);
    // The first part of the prompt takes 28 columns, so [1] starts at column 29, [7] at 36 and [X]
    // at 46.
    EXPECT_EQ(con.attrAt(2, 25), kLightCyan);
    EXPECT_EQ(con.attrAt(29, 25), kWhite);   // [1]
    EXPECT_EQ(con.attrAt(33, 25), kLightCyan);
    EXPECT_EQ(con.attrAt(37, 25), kWhite);   // [7] ... [X]
    EXPECT_EQ(con.attrAt(47, 25), kWhite);
    EXPECT_EQ(con.attrAt(50, 25), kLightCyan);
    EXPECT_EQ(con.attrAt(80, 25), 0x0E);     // cleared in the menu's colours
}

TEST(MenuScreen, OtherKeysWriteThePromptAgainBelow) {
    FakeLauncher fake;
    // A letter without an entry, ENTER and ESC are refused one after the other; x then ends the
    // menu.
    MenuRun r = runMenu(fake, "q\r\x1b" "x");
    EXPECT_TRUE(fake.calls.empty());
    auto all = lines(r.pages.back());
    // Three refusals: the menu scrolled up three rows, four prompts showing.
    const std::string prompt = " Choose  Options Numbers    [1] to [7]       [X] to exit";
    ASSERT_EQ(all.size(), 28u);  // with the rows that scrolled off
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
              std::vector<std::string>(kMenuRows.begin(), kMenuRows.begin() + 3));
    const std::vector<std::string> rows(all.begin() + 3, all.end());
    // The first prompt has moved up from index 24 to 21, and the three later ones stand below it.
    for (int i = 21; i < 25; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], prompt) << i;
    EXPECT_EQ(rows[0], " Module  [1]   PX-FREQ1    Frequencies of one variable");
    EXPECT_EQ(rows[1], "                            [ NOMINAL level ]");
}

// The screen is read while the launcher is running the call, because the announcement is gone once
// the menu is drawn again.
TEST(MenuStarts, ModulesFromTheInstallDirectoryWithEmptyCommandLines) {
    struct Case {
        char key;
        std::string program, announced;
    } const cases[] = {{'1', "px-freq1", "PX-FREQ1"},
                       {'2', "px-cross", "PX-CROSS"},
                       {'3', "px-stats", "PX-STATS"},
                       {'4', "px-entry", "PX-ENTRY"},
                       {'5', "px-cases", "PX-CASES"}};
    for (const Case& c : cases) {
        FakeLauncher fake;
        std::vector<std::string> during;
        VirtualConsole* seen = nullptr;
        // The input holds one ENTER for the title, the key and x. A prompt after the module would
        // take the x and the run would end in an exception.
        VirtualConsole con(std::string("\n") + c.key + "x");
        seen = &con;
        fake.whileRunning = [&](const FakeLauncher::Call&) { during = seen->rows(); };
        EXPECT_EQ(menu::runMenu(con, fake, {"off"}, kInstalled), 0);
        ASSERT_EQ(fake.calls.size(), 1u) << c.key;
        // No weight is given, so the argument list is empty.
        EXPECT_EQ(fake.calls[0], (FakeLauncher::Call{std::string(kInstalled) + "/" + c.program, {}}));
        ASSERT_GE(during.size(), 2u);
        // startModule goes down one line on the cleared screen, so the announcement is on row 2.
        EXPECT_EQ(during[0], "");
        EXPECT_EQ(during[1], "Now loading " + c.announced + " .. Wait !");
        // Redrawn afterwards, without another prompt in between.
        auto pages = con.pages();
        ASSERT_GE(pages.size(), 2u);
        EXPECT_EQ(lines(pages[pages.size() - 1]), kMenuRows) << c.key;
    }
}

// Uses the real launcher on an empty directory, so the error comes from an actual attempt to start
// a file. The ENTER in the keys answers the failure screen, and x ends the menu.
TEST(MenuStarts, MissingModuleIsReportedByItsName) {
    TempDir empty;  // nothing installed here
    platform::ProcessLauncher real;
    const std::pair<char, std::string> cases[] = {
        {'1', "PX-FREQ1"}, {'2', "PX-CROSS"}, {'3', "PX-STATS"}, {'4', "PX-ENTRY"}, {'5', "PX-CASES"}};
    for (const auto& [key, name] : cases) {
        MenuRun r = runMenu(real, std::string(1, key) + "\nx", {"off"}, empty.path());
        // The failure screen, then the menu again.
        ASSERT_GE(r.pages.size(), 3u);
        // The last page is the menu drawn again, so the failure screen is the one before it.
        const auto failure = lines(r.pages[r.pages.size() - 2]);
        const std::vector<std::string> expected = {
            "     Cannot find the file for  " + name,
            "",
            "",
            "    Press ENTER to return to the main menu ..",
        };
        EXPECT_EQ(std::vector<std::string>(failure.begin(), failure.begin() + 4), expected) << key;
        EXPECT_EQ(lines(r.pages.back()), kMenuRows);
        EXPECT_EQ(r.bells, 1);
    }
}

TEST(MenuStarts, FailureScreenColours) {
    FakeLauncher fake;
    // The first start takes this result. The menu only compares it with kNone, so another error
    // would give the same screen.
    fake.results.push_back({.startError = 2});
    VirtualConsole con("\n2");
    // The input ends while the failure screen waits for its ENTER, which leaves that screen to be
    // read.
    EXPECT_THROW(menu::runMenu(con, fake, {"off"}, kInstalled), platform::InputEnded);
    EXPECT_EQ(con.row(1), "     Cannot find the file for  PX-CROSS");
    EXPECT_EQ(con.attrAt(1, 1) & 0xF0, 0x00);  // the four blanks before the highlight, on black
    EXPECT_EQ(con.attrAt(6, 1), kRedOnGrey);
    EXPECT_EQ(con.attrAt(39, 1), kRedOnGrey);  // the blank after the name
    EXPECT_EQ(con.attrAt(5, 4), kYellow);
    EXPECT_EQ(con.row(4), "    Press ENTER to return to the main menu ..");
}

// '!' isn't in the menu's text but is accepted. The program is missing here, and still no message
// appears and no ENTER is needed: x can follow at once.
TEST(MenuStarts, UnlistedKeyStartsTheWorksheetProgramSilently) {
    TempDir empty;
    platform::ProcessLauncher real;
    MenuRun r = runMenu(real, "!x", {"off"}, empty.path());
    // Nothing between the two menus: the cleared screen writes no page.
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(lines(r.pages[1]), kMenuRows);
    EXPECT_EQ(lines(r.pages[2]), kMenuRows);

    // The first half can't show what was tried, so the fake records it: the installed path and no
    // arguments.
    FakeLauncher fake;
    runMenu(fake, "!x");
    EXPECT_EQ(fake.calls, (std::vector<FakeLauncher::Call>{{std::string(kInstalled) + "/gl_pd", {}}}));
}

// The first character decides, in either case: "C:\DATA" asks for c:. A letter after E, an empty
// answer and a digit start nothing, but the prompt at the bottom comes all the same.
TEST(MenuDirectory, DriveAnswers) {
    struct Case {
        std::string answer;
        std::vector<FakeLauncher::Call> calls;
    } const cases[] = {
        {"c", {{std::string(kInstalled) + "/px-dirvu", {"c:"}}}},
        {"C:\\DATA", {{std::string(kInstalled) + "/px-dirvu", {"c:"}}}},
        {"e:", {{std::string(kInstalled) + "/px-dirvu", {"e:"}}}},
        {"z", {}},
        {"", {}},
        {"1", {}},
    };
    for (const Case& c : cases) {
        FakeLauncher fake;
        VirtualConsole con("\n6" + c.answer + "\n");
        // The input ends at the prompt on row 25, before the menu is drawn again, so the answer
        // can still be read on row 19.
        EXPECT_THROW(menu::runMenu(con, fake, {"off"}, kInstalled), platform::InputEnded);
        EXPECT_EQ(fake.calls, c.calls) << c.answer;
        // The menu stays, with the answer in the drive field and the prompt at the bottom.
        EXPECT_EQ(con.row(19).substr(0, 43), " Module  [6]   DIRVU       Sorted Directory") << c.answer;
        // The text of entry 6 takes 43 columns. The eleven cells up to column 54 are blank, and
        // the question begins at column 55 with a blank of its own, which makes the twelve here.
        EXPECT_EQ(dialogue::shown(con.row(19).substr(43)), dialogue::shown("            Drive :   " + c.answer))
            << c.answer;
        EXPECT_EQ(con.row(25), "Press ENTER to return to main menu") << c.answer;
        // The label and the field each set the prompt's colours, which rings the bell.
        EXPECT_EQ(con.log().bells, 2) << c.answer;
    }
}

// Regression: F1 at the drive question gave only the generic text. ESC
// there lists nothing, as the help says, and ENTER goes back to the menu.
TEST(MenuDirectory, HelpKeyAtTheDriveSaysWhatItTakesAndHowToGoBack) {
    FakeLauncher fake;
    VirtualConsole con(platform::typedText("\n6\x1b\n\nx"));
    std::vector<std::string> help;
    dialogue::recordHelp(con, help);
    EXPECT_EQ(menu::runMenu(con, fake, {"off"}, kInstalled), 0);
    ASSERT_GE(help.size(), 3u);
    // Index 2 is the drive question, after the waits at the title and at the menu.
    for (const char* says : {"A drive letter A to E", "ESC or any other answer lists nothing"})
        EXPECT_NE(help[2].find(says), std::string::npos) << help[2];
    EXPECT_TRUE(fake.calls.empty());
}

TEST(MenuDirectory, FieldColoursAndFailure) {
    FakeLauncher fake;
    // One failure is queued. The second console below stops at the drive question, so it needs no
    // result.
    fake.results.push_back({.startError = 2});
    VirtualConsole con("\n6c\n");
    EXPECT_THROW(menu::runMenu(con, fake, {"off"}, kInstalled), platform::InputEnded);
    EXPECT_EQ(con.row(1), "     Cannot find the file for  DIRVU.COM");
    EXPECT_EQ(con.row(4), "    Press ENTER to return to the main menu ..");

    VirtualConsole field("\n6");
    EXPECT_THROW(menu::runMenu(field, fake, {"off"}, kInstalled), platform::InputEnded);
    // The label's ten cells are columns 55 to 64, the gap is 65, and the field is 66 and 67.
    EXPECT_EQ(field.attrAt(55, 19), kBlackOnGrey);  // " Drive :  "
    EXPECT_EQ(field.attrAt(64, 19), kBlackOnGrey);
    EXPECT_EQ(field.attrAt(65, 19), kYellow);       // the blank between
    EXPECT_EQ(field.attrAt(66, 19), kBlackOnGrey);  // the two-cell field
    EXPECT_EQ(field.attrAt(67, 19), kBlackOnGrey);
    // The cursor is back on the first cell of the field, although both cells have been painted.
    EXPECT_EQ(field.whereX(), 66);
    EXPECT_EQ(field.whereY(), 19);
}

TEST(MenuOwnChoice, NameAndParameterStartTheProgramDirectly) {
    FakeLauncher fake;
    std::vector<std::string> during;
    // The keys are ENTER at the title, 7, the name, ENTER for no parameter, ENTER at the closing
    // prompt, and x.
    VirtualConsole con("\n7a:edit.exe\n\n\nx");
    fake.whileRunning = [&](const FakeLauncher::Call&) { during = con.rows(); };
    EXPECT_EQ(menu::runMenu(con, fake, {"off"}, kInstalled), 0);
    // A:EDIT.EXE is in the current directory, and looked for nowhere else.
    EXPECT_EQ(fake.calls, (std::vector<FakeLauncher::Call>{{"./EDIT.EXE", {}}}));
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during[0], "Now loading A:EDIT.EXE .. Wait !");
    auto pages = con.pages();
    ASSERT_GE(pages.size(), 4u);
    // Counted from the end: the menu drawn again, the screen after the program, the screen at its
    // start, and the questions.
    auto questions = lines(pages[pages.size() - 4]);  // the screen at the start is written out too
    ASSERT_GE(questions.size(), 6u) << pages[pages.size() - 4];
    const std::vector<std::string> expected = {
        "",
        "Specify full name of program to run e.g. a:aseasy.com",
        "",
        "Name of program to run   ?  a:edit.exe",
        "",
        "Parameter if any         ?",
    };
    // The question keeps the name as it was typed; it is in capitals only after it has been read.
    EXPECT_EQ(std::vector<std::string>(questions.begin(), questions.begin() + 6), expected);
    auto after = lines(pages[pages.size() - 2]);
    EXPECT_EQ(after[0], "Now loading A:EDIT.EXE .. Wait !");
    EXPECT_EQ(after.back(), "Press ENTER to return to the main menu ..");
    // The prompt is on row 25, so the page has all its rows.
    EXPECT_EQ(after.size(), 25u);
}

TEST(MenuOwnChoice, NameThatDoesNotExist) {
    TempDir d;
    platform::ProcessLauncher real;
    // Three ways to fail with one result: a file that isn't there, a drive that doesn't exist, and
    // an empty name. The last two have no path, so the launcher isn't called for them.
    for (const std::string name : {"nosuch.exe", "z:prog.exe", ""}) {
        MenuRun r = runMenu(real, "7" + name + "\n\n\nx");
        const auto failure = lines(r.pages[r.pages.size() - 2]);
        // Three blanks stand before the name here, against two for a module, because ownChoice()
        // puts one of its own in front.
        EXPECT_EQ(failure[0], dialogue::shown("     Cannot find the file for   " + platform::upperAscii(name))) << name;
        EXPECT_EQ(failure[3], "    Press ENTER to return to the main menu ..") << name;
        EXPECT_EQ(lines(r.pages.back()), kMenuRows);
    }
}

// Nothing typed at entry 7 can change what is run: the name is a file, never
// a command, and the parameter's words reach the program as they are.
TEST(MenuOwnChoice, TypedTextIsNeverInterpreted) {
    TempDir d;
    // The probe is linked under a name in small letters, while the menu looks for PROBE, so this
    // also covers the match without regard to case.
    ASSERT_EQ(::symlink(PX_LAUNCH_PROBE, (d.path() + "/probe").c_str()), 0);
    platform::ProcessLauncher real;
    MenuRun r = runMenu(real, "7probe\nargs o $(id) ;x `y` a*\n\nx");
    // The probe writes the words after "o" to that file, one to a line. The $(id), the backquotes
    // and the star arrive as typed, and the semicolon doesn't end the command.
    EXPECT_EQ(d.read("o"), "$(id)\n;x\n`y`\na*\n");
    const auto after = lines(r.pages[r.pages.size() - 2]);
    EXPECT_EQ(after[0], "Now loading PROBE .. Wait !");

    // A name with shell syntax is only a name that is not there.
    MenuRun s = runMenu(real, "7probe;id\n\n\nx");
    EXPECT_EQ(lines(s.pages[s.pages.size() - 2])[0], "     Cannot find the file for   PROBE;ID");
}

TEST(MenuOwnChoice, EscapeAtEitherQuestionGoesBackToTheMenu) {
    // ESC comes first at the name, then at the parameter after a valid name. In both cases nothing
    // may be started.
    for (const std::string keys : {"7\x1b\nx", "7prog\n\x1b\nx"}) {
        FakeLauncher fake;
        MenuRun r = runMenu(fake, keys);
        EXPECT_TRUE(fake.calls.empty());
        // An unscrolled menu shows that no key was left over to be refused by it.
        EXPECT_EQ(lines(r.pages.back()), kMenuRows);
    }
}

// Regression: F1 at both questions of entry 7 said ESC was no way back,
// where it goes back to the menu, and did not say what to type.
TEST(MenuOwnChoice, HelpKeyAtEitherQuestionSaysWhatItTakesAndThatEscGoesBack) {
    FakeLauncher fake;
    // The help is recorded at each wait for a key: 0 is the title, 1 the menu, 2 to 6 the five
    // keys of the name and its ENTER, and 7 the parameter question.
    VirtualConsole con(platform::typedText("\n7prog\n\x1bx"));
    std::vector<std::string> help;
    dialogue::recordHelp(con, help);
    EXPECT_EQ(menu::runMenu(con, fake, {"off"}, kInstalled), 0);
    // A fatal check, as index 7 is read below.
    ASSERT_GE(help.size(), 8u);
    const struct {
        std::size_t wait;
        const char* says;
    } cases[] = {{2, "PATH is not searched"}, {2, "ESC goes back to the menu"}, {7, "arguments, separated by blanks"},
                 {7, "ESC goes back to the menu"}};
    for (const auto& c : cases) EXPECT_NE(help[c.wait].find(c.says), std::string::npos) << help[c.wait];
    EXPECT_TRUE(fake.calls.empty());
}

TEST(MenuOwnChoice, ParameterWords) {
    // No text gives no words, not one empty word.
    EXPECT_EQ(menu::parameterWords(""), std::vector<std::string>{});
    EXPECT_EQ(menu::parameterWords("  a  b "), (std::vector<std::string>{"a", "b"}));
    // 0x82 is é in code page 437; the word must come back in UTF-8, as Linux programs expect it.
    EXPECT_EQ(menu::parameterWords("\x82t\x82"), std::vector<std::string>{"été"});
}

}  // namespace

// --weight NAME goes to the three modules that weight.
TEST(MenuWeight, TheAnalysisModulesStartWeighted) {
    FakeLauncher fake;
    // The four keys follow each other directly, since no module is followed by a prompt.
    VirtualConsole con("\n1234x");
    // Called without the helper, which has no parameter for the weight.
    menu::runMenu(con, fake, {"off"}, std::string(kInstalled), "WT");
    const MenuRun r{con.pages(), 0, con.log().bells, con.log().tones};
    EXPECT_TRUE(r.tones.empty());
    const std::string dir = std::string(kInstalled) + "/";
    const std::vector<std::string> weighted = {"--weight", "WT"};
    // PX-ENTRY is included to show that a module whose entry doesn't weigh gets no arguments even
    // when a weight is given.
    EXPECT_EQ(fake.calls, (std::vector<FakeLauncher::Call>{{dir + "px-freq1", weighted},
                                                           {dir + "px-cross", weighted},
                                                           {dir + "px-stats", weighted},
                                                           {dir + "px-entry", {}}}));
}
