/*
 * Drives the worksheet from title screen to exit. A loop reads a line, lowers its command word,
 * deals with short lines and a bare STOP itself, and hands the rest to processCommand. That finds
 * the table row, parses the line into the session's cmd, checks the arguments and calls the row's
 * handler. The session's flags, set afresh for each command, then decide which closing message
 * appears.
 */
#include "worksheet/gridlore.h"

#include <string>

#include "common/format.h"
#include "platform/files/dosname.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/messages.h"
#include "worksheet/real6.h"
#include "worksheet/session.h"

namespace worksheet {

namespace {

void titleScreen(Session& s) {
    platform::Console& con = s.con;
    con.textBackground(platform::colour::Black);
    con.textColor(colour::kSummary);
    con.clearScreen();
    for (int i = 0; i < 3; ++i) con.writeLine();
    const std::string rule = std::string(20, ' ') + std::string(30, '=');
    const std::string pad(17, ' ');
    // The frame is 36 characters wide after 17 blanks and the rule 30 after 20, so both share one
    // centre; inner must be 34 characters (the title is 6 + 22 + 6) or the right edge shifts.
    auto frameLine = [&](std::string_view inner) {
        con.textColor(colour::kSummary);
        con.write(pad + "+");
        con.textColor(colour::kLabel);
        con.write(inner);
        con.textColor(colour::kSummary);
        con.writeLine("+");
    };
    con.writeLine(rule);
    frameLine(std::string(34, ' '));
    frameLine(std::string(6, ' ') + "G  R  I  D  L  O  R  E" + std::string(6, ' '));
    frameLine(std::string(34, ' '));
    con.textColor(colour::kSummary);
    con.writeLine(rule);
    for (int i = 0; i < 5; ++i) con.writeLine();
    con.write("  Press ENTER to start  .. HELP gives a list of commands");
    s.readLine(kCommandLineMax);
    con.clearScreen();
}

// Lowers A-Z among the first four characters.
void lowerWord(std::string& line) { line.replace(0, 4, platform::lowerAscii(std::string_view(line).substr(0, 4))); }

// Column numbers the worksheet does not have, more columns than the word's
// syntax lists and numbers beyond what a worksheet holds are refused
// before the command runs, so that no command writes outside the worksheet,
// guesses what was meant or computes with an infinity.
bool argumentsFit(Session& s, const CommandRow& row) {
    for (long long c : s.cmd.columns)
        if (!validColumn(c)) {
            s.refuse(Fault::outsideWorksheet, c);
            return false;
        }
    if (row.maxColumns > 0 && s.cmd.columns.size() > row.maxColumns) {
        s.refuse(Fault::tooManyColumns);
        return false;
    }
    // Text rows skip this, since digits in a file name or comment are not operands.
    if (!(row.flags & row::kText) && !allFitReal6(s.cmd.values)) {
        s.refuse(faultMessage(Fault::numberOutOfRange) + std::string(kNothingDone));
        return false;
    }
    return true;
}

// typed is the line as it came, which the printer records (once).
void processCommand(Session& s, const std::string& line, const std::string* typed) {
    if (typed && s.out.printerOn()) s.out.line(*typed);
    s.flags = {};
    const CommandRow* row = findCommand(line);
    s.cmd = ParseCommandLine(line, s.ws, row && (row->flags & row::kNewNames));
    for (const std::string& name : s.cmd.namesNotFound) {
        s.out.line();
        s.out.bell();
        s.out.line("The name '" + name + "' not found");
    }
    s.flags.nameNotFound = s.cmd.nameNotFound;

    if (row && row->needs == Needs::Nothing) {
        // Set before the arguments are checked, so a refused command does not also get "Word not
        // found".
        s.flags.recognised = true;
        if (argumentsFit(s, *row)) row->run(s, *row);
    }
    // Has to stand between the two run blocks: recognised keeps it false for rows of the first
    // kind, and the second block clears it for kNoColumns.
    s.flags.noArguments = s.cmd.columns.empty() && s.cmd.values.empty() && !s.flags.recognised;
    if (row && row->needs == Needs::Columns) {
        s.flags.executed = true;
        if (row->flags & row::kNoColumns) {
            s.flags.nameNotFound = true;  // nothing to say about missing columns
            s.flags.noArguments = false;
        }
        if (argumentsFit(s, *row)) row->run(s, *row);
    }
    s.out.reportPrinterProblem();

    s.out.colour(colour::kResult);
    // At most one of these appears. A name that was not found suppresses the second, having had
    // its own message above.
    if (!s.flags.executed && !s.flags.recognised)
        s.out.error("Word not found");
    else if (s.flags.noArguments && !s.flags.nameNotFound)
        s.out.error("Column and/or values not specified");
}

// True when the user confirms the end.
bool exitDialogue(Session& s) {
    platform::Console& con = s.con;
    con.writeLine();
    con.writeLine("Activate SAVE procedure to save worksheet ? ");
    con.writeLine();
    con.textColor(colour::kLabel);
    con.write("Type [Y]es, any other key for No ");
    int k = con.readKey();
    con.writeLine();
    if (k == 'Y' || k == 'y') {
        // Clears what the last command left, so the save starts without its columns, values or
        // flags.
        s.flags = {};
        s.cmd = ParsedCommand{};
        saveAskingName(s);
    } else {
        con.writeLine();
        con.writeLine();
        con.writeLine("Current worksheet not saved");
    }
    con.textColor(colour::kLabel);
    con.write("Confirm exit by 'X' or any key to continue ");
    k = con.readKey();
    // Asked after either answer; any key but X or x returns false and the command loop goes on.
    if (k == 'X' || k == 'x') {
        con.writeLine();
        con.writeLine();
        con.writeLine();
        con.writeLine("--END--");
        return true;
    }
    con.writeLine();
    con.writeLine();
    return false;
}

}  // namespace

int runGridlore(platform::Console& con) {
    con.setProgramHelp({"GRIDLORE: worksheet statistics, one command a line on columns C1 to C45",
                        "STOP ends GRIDLORE (it offers to save the worksheet first); Ctrl-C "
                        "ends it at once, unsaved. Then the menu comes back (or the shell, "
                        "when it was started from there)."});
    Session s(con);
    platform::LineHistory commands;
    titleScreen(s);
    con.textColor(colour::kResult);
    ShowInformation(s);
    s.defaultDecimals = 3;
    for (;;) {
        s.out.write(colour::kLabel, "Command ?  ");
        if (s.out.printerOn()) s.out.screen("Command ? ");
        con.textColor(colour::kResult);
        // The lambda ends HelpScope's life with this one read, before any command runs.
        const std::string typed = [&] {
            platform::HelpScope help(con, {"A command word (four letters count) with its columns and numbers, such "
                                           "as DESC C1 or SET C2. HELP lists the commands, STOP ends GRIDLORE."});
            return con.readLine(kCommandLineMax, commands);
        }();
        // typed stays as entered for the printer. Only the first four characters of line are
        // lowered: SAVE Data becomes save Data.
        std::string line = typed;
        lowerWord(line);
        if (!line.empty() && line[0] == '?') line = commandFor(Op::help).key;
        // Keys have four characters, so SUM without a following blank ends here too; an empty line
        // just brings the prompt back. The printer gets the line here because processCommand is
        // not reached.
        if (line.size() <= 3) {
            if (s.out.printerOn()) s.out.line(typed);
            if (!line.empty()) s.out.error("Word not recognised");
            continue;
        }
        // Only the bare word matches; STOP with more after it goes to processCommand like other
        // commands.
        if (line == commandFor(Op::stop).key) {
            if (s.out.printerOn()) s.out.line(typed);
            if (exitDialogue(s)) break;
            // The null pointer keeps the line, already printed above, from being recorded twice.
            processCommand(s, line, nullptr);  // STOP alone does nothing
            continue;
        }
        processCommand(s, line, &typed);
    }
    s.out.closePrinter();
    return 0;
}

}  // namespace worksheet
