#include "cases/cases.h"

#include "cases/selection.h"
#include "common/format.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/frame.h"

namespace cases {

using platform::Console;
using survey::Repeat;

namespace {

// A limit question asked until its answer is a number.
double askLimit(Console& con, std::string_view prompt) {
    platform::HelpScope help(con, {"A number: the range runs from the minimum to the maximum, both in it; the "
                                   "next question says whether its cases are kept or left out."});
    for (;;) {
        con.write(prompt);
        const std::string typed = con.readLine(25);
        if (auto v = parseLimit(typed)) return *v;
        survey::errorLine(con, typed.empty() ? std::string(" A number is needed.  Try again.. ")
                                             : " " + typed + " is not a number.  Try again.. ");
    }
}

// Why a sub-file of that name must not be made: it is one of the two files
// of the survey (creating it would destroy them), whatever case or drive
// prefix it is typed with. Empty when it may be made.
std::string refusal(const survey::ModuleFrame& frame, const std::string& name, const std::string& path) {
    const auto asRead = platform::pathForReading(name);
    for (const std::string& f : {frame.dataPath(), frame.labelsPath()})
        if (platform::sameFile(path, f) || (asRead && platform::sameFile(*asRead, f)))
            return " " + name + " is a file being read.  Choose another name .. ";
    return {};
}

enum class Outcome { Written, AskAgain, ReadFailed, LineTooLong };

// The read buffer: the longest record line that can be copied whole.
constexpr std::size_t kReadBuffer = std::size_t{1} << 20;

// Creates the sub-file and runs the copy pass; the sub-file replaces an
// old one only when it was written whole (an uncommitted one is thrown away
// as it goes out of scope).
Outcome writeSubFile(Console& con, const survey::ModuleFrame& frame, const Selection& sel, const std::string& name,
                     CopyResult& result) {
    const auto path = platform::pathForCreating(name);
    if (!path) {
        survey::errorLine(con, " File " + name + " cannot be created.  Try again.. ");
        return Outcome::AskAgain;
    }
    if (std::string why = refusal(frame, name, *path); !why.empty()) {
        survey::errorLine(con, why);
        return Outcome::AskAgain;
    }
    platform::ReplacingFile out;
    if (!out.create(*path)) {
        survey::errorLine(con, " File " + name + " cannot be created.  Try again.. ");
        return Outcome::AskAgain;
    }
    con.writeLine();
    con.writeLine("Now reading from " + frame.dataFileName() + " and writing to " + name);
    con.writeLine();
    platform::LineReader in(kReadBuffer);
    if (!in.open(frame.dataPath())) return Outcome::ReadFailed;
    survey::ProgressCounter progress(con);
    result = copySelected(in, kReadBuffer, out, sel, [&] { progress.advance(); });
    if (result.lineTooLong) return Outcome::LineTooLong;
    if (result.readFailed) return Outcome::ReadFailed;
    if (!out.commit()) {
        survey::errorLine(con, " File " + name + " could not be written.  Try again.. ");
        return Outcome::AskAgain;
    }
    return Outcome::Written;
}

// One selection, from the include-missing question to the result screen.
// False when the raw data file could not be read.
bool select(Console& con, const survey::ModuleFrame& frame, const survey::ChosenVariable& var) {
    Selection sel;
    sel.field = var.ref.number;
    sel.missing = var.missing;
    survey::QuestionScope quiet(con);
    sel.includeMissing = survey::askYesNo(con, "Include Missing Values    [Y]es or [N]o ", Repeat::AskAgain);
    con.writeLine();
    con.clearScreen();
    con.writeLine("Specify the MINIMUM and MAXIMUM values of the variable " + var.name);
    con.writeLine("to be used in selecting your cases");
    con.writeLine();
    sel.minimum = askLimit(con, "  Minimum ? ");
    sel.maximum = askLimit(con, "  Maximum ? ");
    con.writeLine();
    con.writeLine("Do you wish the values between " + common::fixed(sel.minimum, 6, 1) + " and " +
                  common::fixed(sel.maximum, 6, 1));
    con.writeLine("to be INCLUDED in, or EXCLUDED from, your output file ? ");
    con.writeLine();
    sel.include = survey::askFirstLetter(con, "Specify [I]nclude [E]xclude  ", "IE") == 'I';
    con.writeLine();
    con.writeLine();
    con.writeLine("Specify complete name of output file including Drive and Extension");
    con.writeLine("e.g. a:myfile.txt");
    con.writeLine();
    std::string name;
    CopyResult result;
    for (;;) {
        con.write("Name of output file ? ");
        name = [&] {
            platform::HelpScope help(con, {"The name of the sub-file to write, upper-cased (a path to another folder too); "
                                           "no .TXT is added, so give the extension. A drive A: to E: may lead it; "
                                           "a file of that name is replaced, the survey's own two are refused."});
            return platform::upperAscii(con.readLine(platform::kPathMax));
        }();
        const Outcome o = writeSubFile(con, frame, sel, name, result);
        if (o == Outcome::Written) break;
        if (o == Outcome::LineTooLong) {
            survey::failAnalysis(con, " File " + frame.dataFileName() + " has a line too long.  Choose again .. ");
            return false;
        }
        if (o == Outcome::ReadFailed) {
            survey::failAnalysis(con, " File " + frame.dataFileName() + " could not be read.  Choose again .. ");
            return false;
        }
    }
    survey::beginResults(con);
    con.clearScreen();
    con.writeLine();
    survey::writeTitleThirdForm(con, frame.traits().name, frame.dataFileName());
    con.writeLine();
    con.writeLine(common::integer(result.written, 5) + " cases out of " + common::integer(result.records, 4) +
                  " now written to the file " + name);
    con.writeLine();
    return true;
}

}  // namespace

int runCases(Console& con) {
    survey::ModuleFrame frame(con, survey::Module::Cases);
    for (;;) {
        frame.openFiles();
        survey::Analysis a;
        for (;;) {
            if (!frame.nextAnalysis(a)) return 0;  // X at the variable screen
            if (!select(con, frame, a.vars.front())) continue;
            if (!survey::askYesNo(con, "Another variable   [Y]es   [N]o  ?  ", Repeat::AskAgain)) break;
        }
        con.writeLine();
        if (!survey::askYesNo(con, "Another file       [Y]es   [N]o  ?  ", Repeat::AskAgain)) break;
    }
    con.clearScreen();
    return 0;
}

}  // namespace cases
