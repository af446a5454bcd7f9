/*
 * Draws the title screen once, then loops over the menu: draw, wait for an accepted key, start the
 * chosen program, draw again. Modules are started from a table. The sorted directory and the
 * program named by the user first ask their own questions. Each start but that of the worksheet
 * program passes its result to checkStart, which shows a failure, waits for ENTER and records the
 * outcome in failed_, so that the two question paths don't ask for ENTER a second time. X leaves
 * the loop and the program.
 */
#include "menu/menu.h"

#include <array>
#include <string_view>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/terminal/screen.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"

namespace menu {

using platform::Console;
using platform::LaunchResult;

namespace {

namespace colour = platform::colour;

void say(Console& con, int colour, std::string_view text) {
    con.textColor(colour);
    con.write(text);
}

// Black on light grey, with a bell: the field of the drive question.
void PromptColours(Console& con) {
    con.textBackground(colour::LightGray);
    con.textColor(colour::Black);
    con.lowVideo();
    // Each call rings, so the drive question, which sets these colours twice, gives two bells.
    con.bell();
}

// ---- title screen ----

// The suite's name in block letters of double-line box characters; the
// letters are drawn alternately in white and light cyan.
constexpr int kLogoRows = 5;
// The rows are UTF-8, where one box character takes three bytes, so their size() isn't their width
// on the screen. The rows of one letter must have equal width, or the letters to its right go out
// of line.
struct Letter {
    std::array<std::string_view, kLogoRows> rows;
};
constexpr Letter kP{{"╔═════╗", "║     ║", "╠═════╝", "║      ", "║      "}};
constexpr Letter kA{{"╔═════╗", "║     ║", "╠═════╣", "║     ║", "║     ║"}};
constexpr Letter kN{{"╔╗    ║", "║╚╗   ║", "║ ╚╗  ║", "║  ╚╗ ║", "║   ╚═╝"}};
constexpr Letter kO{{"╔═════╗", "║     ║", "║     ║", "║     ║", "╚═════╝"}};
constexpr Letter kT{{"═══╦═══", "   ║   ", "   ║   ", "   ║   ", "   ║   "}};
constexpr Letter kI{{"═╦═", " ║ ", " ║ ", " ║ ", "═╩═"}};
constexpr Letter kX{{"╚╗   ╔╝", " ╚╗ ╔╝ ", "  ╚╦╝  ", "  ╔╩╗  ", " ╔╝ ╚╗ "}};
// Six letters of 7 columns, one of 3 and one of 7, with 7 gaps and the left margin of 5, make 64
// columns, which fits the screen.
constexpr std::array<const Letter*, 8> kLogo = {&kP, &kA, &kN, &kO, &kP, &kT, &kI, &kX};

// The screen is written row by row, so each pass takes the same row of the eight letters before
// going to the next line. The empty line at the end leaves the cursor on row 7.
void writeLogo(Console& con) {
    for (int r = 0; r < kLogoRows; ++r) {
        con.write("     ");
        for (std::size_t k = 0; k < kLogo.size(); ++k) {
            if (k > 0) con.write(" ");
            say(con, k % 2 == 0 ? colour::White : colour::LightCyan,
                platform::utf8ToCp437(kLogo[k]->rows[static_cast<std::size_t>(r)]));
        }
        con.writeLine();
    }
    con.writeLine();
}

void bullet(Console& con) {
    con.write(std::string(8, ' '));
    say(con, colour::LightRed, "\xFE");
}

}  // namespace

void MenuColours(Console& con) {
    con.textBackground(colour::Black);
    con.textColor(colour::Yellow);
    con.highVideo();
}

// The tune comes after the last line, so the screen is complete while it plays, and ENTER is
// awaited after it.
void titleScreen(Console& con, bool silenced) {
    con.textBackground(colour::Black);
    con.textColor(colour::LightGray);
    con.clearScreen();
    writeLogo(con);

    // The rule is as long as the subtitle between the side bars, 47 characters. If one changes,
    // the other must follow, or the right edge of the frame breaks.
    const std::string rule(47, '\xCD');
    say(con, colour::LightCyan, std::string(16, ' ') + "\xC9" + rule + "\xBB");
    con.writeLine();
    say(con, colour::LightCyan, std::string(16, ' ') + "\xBA");
    say(con, colour::Yellow, "  S U R V E Y   A N A L Y S I S   S Y S T E M  ");
    say(con, colour::LightCyan, "\xBA");
    con.writeLine();
    say(con, colour::LightCyan, std::string(16, ' ') + "\xC8" + rule + "\xBC");
    con.writeLine();
    con.writeLine();

    bullet(con);
    say(con, colour::LightCyan, "   Frequency   Tables     [ ");
    say(con, colour::White, "NOMINAL");
    say(con, colour::LightCyan, " data up to 9 categories ]");
    con.writeLine();
    bullet(con);
    say(con, colour::LightCyan, "   Contingency Tables     [ ");
    say(con, colour::White, "NOMINAL");
    say(con, colour::LightCyan, " data up to 9 x 9 cells  ]");
    con.writeLine();
    bullet(con);
    say(con, colour::LightCyan, "   Statistical Analysis   [ ");
    say(con, colour::White, "NOMINAL");
    say(con, colour::LightCyan, " or ");
    say(con, colour::White, "INTERVAL");
    say(con, colour::LightCyan, " data ]");
    con.writeLine();
    con.writeLine();
    bullet(con);
    say(con, colour::LightGreen, "   Data entry and selection modules");
    con.writeLine();
    con.writeLine();

    say(con, colour::White, "      Press ENTER to proceed    ");
    if (!silenced) survey::playOpeningTune(con);
    survey::waitForEnter(con);
}

namespace {

// ---- the menu ----

struct Entry {
    char key;
    std::string_view module;       // the module column
    std::string_view description;
    std::string_view secondLine;   // empty: none
    // Together with the optional second line this fixes the rows an entry takes: entry 1 takes 1 +
    // 1 + 1 = 3 rows, entry 4 takes 1 + 2 = 3.
    int emptyLinesAfter;
    std::string_view program;      // installed name, beside px-menu
    std::string_view shownName;    // in the announcement and the failure message
    bool weighs = false;           // takes the menu's --weight NAME
};

constexpr std::string_view kLevelNominal = "                            [ NOMINAL level ]";
// Keys 1 to 5 index this table as key - '1', so the order must follow the keys. The heights matter
// as well: after three heading rows, six entries of 3 rows and one of 2 end at row 23, which puts
// entry 6 on row 19, where directory() writes its question, and the first choice prompt on row 25.
constexpr Entry kEntries[] = {
    {'1', "   PX-FREQ1    ", "Frequencies of one variable", kLevelNominal, 1, "px-freq1", "PX-FREQ1", true},
    {'2', "   PX-CROSS    ", "Cross-tabulations of two variables", kLevelNominal, 1, "px-cross", "PX-CROSS", true},
    {'3', "   PX-STATS    ", "Statistics and plots of one or two variables",
     "                            [ NOMINAL or INTERVAL level ]", 1, "px-stats", "PX-STATS", true},
    {'4', "   PX-ENTRY    ", "Data and label entry", "", 2, "px-entry", "PX-ENTRY"},
    {'5', "   PX-CASES    ", "Create sub-files for particular cases", "", 2, "px-cases", "PX-CASES"},
    {'6', "   DIRVU       ", "Sorted Directory", "", 2, "px-dirvu", "DIRVU.COM"},
    {'7', "   Load        ", "program of your own choice e.g. a spreadsheet ", "", 1, "", ""},
};
constexpr std::string_view kWorksheetProgram = "gl_pd";

void drawMenu(Console& con) {
    MenuColours(con);
    con.clearScreen();
    say(con, colour::Yellow, "PX-MENU  ");
    // Nine columns and seven blanks here, ten and six in the underline below, both bring the
    // suite's name to column 17.
    say(con, colour::White, "       " + std::string(survey::kSuiteName));
    con.writeLine();
    say(con, colour::Yellow, "~~~~~~~~  ");
    say(con, colour::White, "      " + std::string(survey::kSuiteName.size(), '~'));
    con.writeLine();
    con.writeLine();
    for (const Entry& e : kEntries) {
        say(con, colour::LightGreen, " Module  ");
        say(con, colour::White, std::string("[") + e.key + "]");
        say(con, colour::Yellow, e.module);
        say(con, colour::LightCyan, e.description);
        con.writeLine();
        if (!e.secondLine.empty()) {
            say(con, colour::LightCyan, e.secondLine);
            con.writeLine();
        }
        for (int i = 0; i < e.emptyLinesAfter; ++i) con.writeLine();
    }
}

// Returns '1' to '7', 'X' or '!', with small letters already raised. Another key goes round the
// loop, and the new line at its top writes the prompt again one row down; from row 25 this scrolls
// the menu up by one row.
int askChoice(Console& con) {
    for (;;) {
        con.writeLine();
        say(con, colour::LightCyan, " Choose  Options Numbers    ");
        say(con, colour::White, "[1]");
        say(con, colour::LightCyan, " to ");
        say(con, colour::White, "[7]       [X]");
        say(con, colour::LightCyan, " to exit  ");
        platform::HelpScope help(con, {"1 to 5 start a module, 6 lists the directory of a drive, 7 starts a program "
                                       "you name, ! starts GRIDLORE, X ends the menu; other keys are not taken.",
                                       "ESC does nothing here."});
        const int key = platform::upperKey(con.readKey());
        if ((key >= '1' && key <= '7') || key == 'X' || key == '!') return key;
    }
}

class Menu {
public:
    Menu(Console& con, platform::Launcher& launcher, std::string installDir, std::string weight)
        : con_(con), launcher_(launcher), installDir_(std::move(installDir)), weight_(std::move(weight)) {}

    void run() {
        for (;;) {
            drawMenu(con_);
            const int key = askChoice(con_);
            // The drive question of entry 6 is written into the menu itself, so for that key the
            // menu has to stay on the screen.
            if (key != '6') con_.clearScreen();
            if (key == 'X') return;
            if (key >= '1' && key <= '5') startModule(kEntries[key - '1']);
            else if (key == '6') directory();
            else if (key == '7') ownChoice();
            else start(installed(kWorksheetProgram), {});
        }
    }

private:
    std::string installed(std::string_view name) const {
        // Without a known directory the name still gets a "./", so that it is a path and not a
        // bare name for a search. A directory of "/opt/x" and one of "/opt/x/" give the same
        // result.
        if (installDir_.empty()) return "./" + std::string(name);
        return installDir_ + (installDir_.back() == '/' ? "" : "/") + std::string(name);
    }

    // The console runs the child, as parent and child share the terminal.
    LaunchResult start(const std::string& path, const std::vector<std::string>& args) {
        return con_.runChild(launcher_, path, args);
    }

    // Tells whether the start failed and, if so, says so and waits for ENTER.
    void checkStart(const LaunchResult& r, const std::string& name) {
        // Callers read failed_ after this. On a failure ENTER has already been awaited here, so
        // they must not ask for it again. Any start error gives the same message, whatever its
        // cause; the exit status of a program that did start isn't looked at.
        failed_ = r.startError != platform::doserr::kNone;
        if (!failed_) return;
        con_.clearScreen();
        survey::ErrorHighlight(con_);
        con_.write(" Cannot find the file for  " + name);
        con_.writeLine();
        con_.writeLine();
        con_.writeLine();
        MenuColours(con_);
        con_.write("    Press ENTER to return to the main menu ..    ");
        survey::waitForEnter(con_);
    }

    void startModule(const Entry& e) {
        con_.writeLine();
        con_.writeLine("Now loading " + std::string(e.shownName) + " .. Wait !");
        std::vector<std::string> args;
        // An empty weight means that none was given. The option is then left out altogether, not
        // passed with an empty name.
        if (e.weighs && !weight_.empty()) args = {"--weight", weight_};
        // The blank after the name extends the highlighted field by one cell in the failure
        // message. After a module that did start, no ENTER is asked: the menu is drawn at once.
        checkStart(start(installed(e.program), args), std::string(e.shownName) + " ");
    }

    void directory() {
        // Row 19 is the row of entry 6, and column 55 is clear of its description, which ends at
        // column 43. The label takes columns 55 to 64, a blank in the menu's colours column 65,
        // and the input field columns 66 and 67.
        con_.gotoXY(55, 19);
        PromptColours(con_);
        con_.write(" Drive :  ");
        MenuColours(con_);
        con_.write(" ");
        PromptColours(con_);
        // Paints the two cells of the field, then steps back over them so that typing starts at
        // column 66.
        con_.write("  \b\b");
        std::string drive;
        {
            platform::HelpScope help(con_, {"A drive letter A to E, a colon after it or not: the sorted directory "
                                            "of that drive is shown, a screen at a time.",
                                            "ENTER alone, ESC or any other answer lists nothing; ENTER then goes "
                                            "back to the menu."});
            drive = con_.readLine(25);
        }
        MenuColours(con_);
        if (drive.size() == 1) drive += ':';
        // checkStart isn't called when the answer names no drive, so a failure from an earlier
        // choice must be cleared here, or the prompt below would be left out.
        failed_ = false;
        // The first character decides: "C:\DATA" gives 'C' and starts the listing with "c:". An
        // empty answer gives 0, and 0, ESC and 'Z' lie outside A to E, so nothing is started.
        const int letter = drive.empty() ? 0 : platform::upperKey(static_cast<unsigned char>(drive[0]));
        if (letter >= 'A' && letter <= 'E') {
            const std::string arg = platform::lowerAscii(drive.substr(0, 1)) + ':';
            checkStart(start(installed("px-dirvu"), {arg}), "DIRVU.COM ");
        }
        con_.writeLine();
        con_.writeLine();
        if (!failed_) pressEnter("Press ENTER to return to main menu    ");
    }

    void ownChoice() {
        con_.writeLine();
        con_.writeLine("Specify full name of program to run e.g. a:aseasy.com");
        con_.writeLine();
        con_.write("Name of program to run   ?  ");
        // Asking inside a lambda ends the help text with its question, so the next question can
        // set its own, and lets the answer be const.
        const std::string name = [&] {
            platform::HelpScope help(con_, {"The program's file name (a path however long): in the current directory "
                                            "unless a drive or directory leads it; PATH is not searched. Its "
                                            "arguments are asked next.",
                                            "ESC goes back to the menu; nothing is started."});
            // Raising the name to capitals does no harm to the lookup, as files are matched
            // without regard to case. It is also the form shown in the messages.
            return platform::upperAscii(con_.readLine(platform::kPathMax));
        }();
        if (name == "\x1b") return;  // ESC: back to the menu, nothing started
        con_.writeLine();
        con_.write("Parameter if any         ?  ");
        const std::string parameter = [&] {
            platform::HelpScope help(con_, {"The program's arguments, separated by blanks; ENTER alone gives none.",
                                            "ESC goes back to the menu; nothing is started."});
            return con_.readLine(25);
        }();
        if (parameter == "\x1b") return;
        con_.clearScreen();
        con_.writeLine("Now loading " + name + " .. Wait !");
        LaunchResult r;
        // On a terminal the prompt is written below the program's own output.
        constexpr std::string_view prompt = "Press ENTER to return to the main menu ..    ";
        // Tells whether the console has already put the prompt below the program's output. If so,
        // asking again at the end would take a second ENTER.
        bool asked = false;
        if (auto path = typedProgramPath(name))
            r = con_.runChildKeepingOutput(launcher_, *path, parameterWords(parameter), prompt, asked);
        else r.startError = platform::doserr::kInvalidDrive;
        checkStart(r, " " + name);
        con_.writeLine();
        if (!failed_ && !asked) pressEnter(prompt);
    }

    void pressEnter(std::string_view prompt) {
        // Goes to the bottom row and clears it first, since a program's output may have left text
        // there.
        con_.gotoXY(1, 25);
        con_.clearEol();
        con_.write(prompt);
        survey::waitForEnter(con_);
    }

    // The console and the launcher are borrowed and must outlive the menu; the two strings are its
    // own copies.
    Console& con_;
    platform::Launcher& launcher_;
    std::string installDir_;
    std::string weight_;  // empty: the modules count every case once
    // The outcome of the last checked start, set by checkStart and read by directory() and
    // ownChoice().
    bool failed_ = false;
};

}  // namespace

std::optional<std::string> typedProgramPath(const std::string& name) {
    auto path = platform::pathForReading(name);
    // An empty path counts as no place, which also makes it valid to look at its first character
    // below.
    if (!path || path->empty()) return std::nullopt;
    // A relative name stays in its directory: "./" keeps the launcher from
    // looking for a bare name anywhere else.
    if ((*path)[0] != '/') return "./" + *path;
    return path;
}

std::vector<std::string> parameterWords(const std::string& parameter) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Runs of blanks separate words and give no empty ones: "  a  b " gives "a" and "b", and a
    // string of blanks gives none. Quotes have no meaning here, so a word can't contain a blank.
    while ((i = parameter.find_first_not_of(' ', i)) != std::string::npos) {
        std::size_t end = parameter.find(' ', i);
        if (end == std::string::npos) end = parameter.size();
        // Typed in code page 437; Linux programs take UTF-8.
        words.push_back(platform::cp437ToUtf8(std::string_view(parameter).substr(i, end - i)));
        i = end;
    }
    return words;
}

int runMenu(Console& con, platform::Launcher& launcher, const std::vector<std::string>& args,
            const std::string& installDir, const std::string& weight) {
    // tuneSilenced expects the layout of main's arguments, so a program name goes in front of the
    // operands. The pointers refer to the strings in args, which stay alive for the call.
    std::vector<const char*> argv{"px-menu"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    const bool silenced = survey::tuneSilenced(static_cast<int>(argv.size()), argv.data());
    con.setProgramHelp({"PX-MENU: the PANOPTIX menu, starting the modules, GRIDLORE and others",
                        "X at the menu ends PX-MENU; Ctrl-C ends it at once. In a program "
                        "the menu started, Ctrl-C ends that program and the menu comes back."});
    titleScreen(con, silenced);
    Menu(con, launcher, installDir, weight).run();
    return 0;
}

}  // namespace menu
