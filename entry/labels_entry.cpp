// Choice 2, the labels file it writes, and the retrieval of the names from a
// labels file for the record screen.
#include <functional>

#include "common/format.h"
#include "entry/entry.h"
#include "platform/files/dosname.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/labelsfile.h"
#include "survey/records.h"

namespace entry {

namespace {

constexpr std::string_view kExplanation[] = {
    "Writing Variable Labels",
    "~~~~~~~~~~~~~~~~~~~~~~~",
    "",
    "Each variable may have ONE variable label and up to EIGHT value labels",
    "associated with it.",
    "",
    "For each variable, you will prompted to supply the following information",
    "",
    "  - The VARIABLE label associated with the variable",
    "",
    "  - The number of VALUE LABELS",
    "",
    "  - The actual value labels themselves",
    "",
    "Each  VARIABLE label may be up to 25 characters long and each",
    "VALUE label may by up to 16 characters long.  However, shorter",
    "VALUE labels are superior as these are often truncated in the output",
    "tables, particularly of PX-CROSS [Cross-Tabulation tables]",
    "",
    "Press ENTER to proceed .. ",
};

// k blanks and k backspaces: an input field k columns wide in the current
// colours, with the cursor at its start.
void paintInputField(Console& con, std::size_t k) {
    // The blanks paint the field and the backspaces bring the cursor back over them, so typing
    // starts at its left edge.
    con.write(std::string(k, ' ') + std::string(k, '\b'));
}

}  // namespace

// Leaves the cursor after the prompt; the caller reads the answer, since saving and retrieving
// treat ESC differently.
void Entry::askFileName(std::string_view firstLine) {
    con_.writeLine(firstLine);
    con_.writeLine();
    con_.writeLine("Include both the DRIVE and the EXTENSION e.g. a:myfile.txt leaving no spaces.. ");
    con_.writeLine();
    con_.write("Filename ? ");
}

// Ends on a cleared screen so that the caller's loop can put the file name question again.
void Entry::writeFailed() {
    con_.clearScreen();
    titleBlock();
    con_.bell();
    con_.writeLine("Error in writing to disk");
    con_.writeLine();
    con_.writeLine("Press ENTER for a further attempt");
    survey::waitForEnter(con_);
    con_.clearScreen();
}

// Makes one attempt at the question. On false, count is unchanged and the caller asks again; an
// answer that is not a whole number gets no message, while one that is too large does.
bool Entry::askValueLabelCount(int i, long long& count) {
    con_.write("No of VALUE labels  ?  ");
    survey::InputColours(con_);
    paintInputField(con_, 1);
    platform::HelpScope help(con_, {"How many value labels follow for this variable, one a line for the "
                                    "values 1, 2, 3, ...: a whole number, 0 for none."});
    const auto typed = wholeNumber(answer(10));
    survey::NormalColours(con_);
    // The normal colours are restored before this return, so a refused answer does not leave the
    // input colours on.
    if (!typed) return false;
    // Every later variable still needs its variable-label line.
    const long long room = static_cast<long long>(st_.labelsLines.room()) - 1 - (st_.n - i);
    // The 1 is this variable's own label line, and n - i keeps one line for each later variable.
    // With 200 lines free and three variables, the first may take 197 value labels; that leaves
    // two lines, and the second variable then gets a limit of 2 - 1 - 1 = 0.
    if (*typed > room) {
        survey::errorLine(con_, " Room for at most " + std::to_string(room) +
                                    " value labels (200 labels lines in all).  Try again.. ");
        return false;
    }
    count = *typed;
    return true;
}

// Builds the labels lines from scratch in variable order, then has them written to a file. For
// each variable the variable label goes in first and its value labels follow, so a line's place
// tells which value it belongs to.
void Entry::enterLabels() {
    if (st_.firstNameEmpty()) {
        con_.writeLine();
        con_.writeLine();
        con_.bell();
        con_.writeLine("   Variables must be defined before labels are written");
        con_.writeLine();
        con_.writeLine("   Press ENTER to continue");
        survey::waitForEnter(con_);
        return;
    }
    con_.clearScreen();
    titleBlock();
    for (std::string_view line : kExplanation) con_.writeLine(line);
    con_.readLine();
    con_.clearScreen();
    // Drops whatever an earlier pass or a retrieved file left, so choosing this again starts with
    // all the room free.
    st_.labelsLines.clear();
    for (int i = 1; i <= st_.n; ++i) {
        const std::string& name = st_.names[static_cast<std::size_t>(i - 1)];
        con_.clearScreen();
        con_.writeLine();
        con_.write("Variable               ");
        survey::InputColours(con_);
        con_.write(name);
        con_.writeLine();
        survey::NormalColours(con_);
        con_.writeLine();

        con_.write("Variable label      ?  ");
        survey::InputColours(con_);
        paintInputField(con_, survey::kMaxVariableLabel);
        platform::HelpScope labelHelp(con_, {"The variable's label, up to 25 characters (more are cut)."});
        // The read allows 27 characters and the cut brings them down to the limit; substr leaves a
        // shorter or empty label as it is.
        const std::string label = answer(27).substr(0, survey::kMaxVariableLabel);
        survey::NormalColours(con_);
        con_.writeLine();

        long long count = 0;
        while (!askValueLabelCount(i, count)) {
        }
        // Added only after the count is settled, because askValueLabelCount subtracts this line
        // itself. Adding it earlier would count it twice and lower the limit by one.
        st_.labelsLines.add(name, label);
        con_.writeLine();

        // The body does not run for a count of 0 or less, and the variable then has its variable
        // label line alone.
        for (long long j = 1; j <= count; ++j) {
            con_.write("Label " + common::integer(j, 2) + " is :          ");
            survey::InputColours(con_);
            paintInputField(con_, survey::kMaxValueLabel);
            platform::HelpScope valueHelp(con_, {"The label of this value, up to 16 characters (more are cut)."});
            const std::string value = answer(27).substr(0, survey::kMaxValueLabel);
            survey::NormalColours(con_);
            st_.labelsLines.add(name, value);
            con_.writeLine();
        }
    }
    con_.clearScreen();
    titleBlock();
    WriteLabelsFile();
}

void Entry::WriteLabelsFile() {
    saveAs("Specify filename for labels", [this](std::string_view name) { return st_.labelsLines.write(name); });
}

// Returns only once write gives 0; any other result shows the error screen and asks for a name
// again. The lines to be written stay in memory, so a failed attempt costs no typing.
void Entry::saveAs(std::string_view question, const std::function<int(std::string_view)>& write) {
    for (;;) {
        askFileName(question);
        // The lambda limits the help text to the reading of the name, so it is gone before the
        // file is written and the messages appear.
        const std::string name = [&] {
            platform::HelpScope help(con_, {"The file's name exactly as typed: no .TXT is added and its case is "
                                            "kept, so give the extension (labels.txt); a drive A: to E: or a path "
                                            "to another folder may lead it. A file of that name is replaced."});
            return answer(platform::kPathMax);
        }();
        if (write(name) == 0) {
            con_.writeLine();
            con_.writeLine(name + " now written to disk");
            con_.writeLine();
            con_.writeLine("Press ENTER to continue");
            survey::waitForEnter(con_);
            return;
        }
        writeFailed();
    }
}

// Works on local lists and changes the module's state only when every check has passed, so a
// refused file or ESC leaves the earlier names and labels lines as they were.
bool Entry::RetrieveLabelsFile() {
    con_.clearScreen();
    titleBlock();
    for (;;) {
        askFileName("Specify filename for labels");
        // Read directly rather than through answer, which turns a lone ESC into an empty text and
        // would hide the wish to leave.
        const std::string typed = con_.readLine(platform::kPathMax);
        // ESC goes back to the menu, as there may be no labels file to give.
        if (typed == "\x1b") return false;
        const std::string name = survey::formDataFileName(typed);
        con_.writeLine();

        // Declared inside the loop so that no lines, names or reason from a failed attempt carry
        // over into the next.
        std::vector<std::string> lines, names;
        std::string why;
        const auto path = platform::pathForReading(name);
        const auto problem = path ? survey::readLabelsLines(*path, lines) : survey::LabelsFileProblem::Unreadable;
        // True means only that the file could be read. A file with too many entries also counts as
        // found, and it is the text in why that rejects it.
        bool found = problem != survey::LabelsFileProblem::Unreadable;
        if (problem == survey::LabelsFileProblem::TooManyEntries) {
            why = "It has over 300 entries";
        } else if (found) {
            // A nonzero result is the number of the faulty entry. It is tested first, so the names
            // are counted only when all entries could be taken apart.
            if (int bad = survey::recoverNames(lines, names); bad != 0)
                why = "Entry " + std::to_string(bad) + " has no closing quote after its name";
            else if (names.empty())
                why = "It holds no variables";
            else if (names.size() > survey::kMaxRecordValues)
                why = "It holds " + std::to_string(names.size()) + " variables; a record holds at most " +
                      std::to_string(survey::kMaxRecordValues);
        }
        if (found && why.empty()) {
            con_.writeLine();
            con_.writeLine(name + " now retrieved");
            con_.writeLine();
            con_.writeLine("Press ENTER to continue");
            survey::waitForEnter(con_);
            // The lines are moved out here, so nothing below may use them; the names are separate
            // strings and stay valid.
            st_.labelsLines.assign(std::move(lines));
            // Blanks the whole list before copying, because the new file may hold fewer names:
            // three names over an old five would otherwise leave slots 4 and 5 filled.
            std::fill(st_.names.begin(), st_.names.end(), std::string());
            std::copy(names.begin(), names.end(), st_.names.begin());
            st_.n = static_cast<int>(names.size());
            return true;
        }
        con_.clearScreen();
        titleBlock();
        con_.bell();
        con_.writeLine("Error in retrieving " + name);
        if (!why.empty()) con_.writeLine(why);
        con_.writeLine();
        con_.writeLine("Press ENTER for a further attempt");
        survey::waitForEnter(con_);
        con_.clearScreen();
    }
}

}  // namespace entry
