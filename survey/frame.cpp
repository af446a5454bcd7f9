/*
 * Leads a module from its first screen to an analysis whose cases are in memory. openFiles comes
 * first: it settles the data file, the labels and the weight variable, which the later steps read
 * from the frame. nextAnalysis then goes through the variable screen, the choice of variables, the
 * missing codes and the reading of the data, and starts again at the variable screen when a step
 * is given up. The Analysis passed along collects the chosen variables, their values and the
 * weights. The module's traits decide the wording, the number of variables, and whether values are
 * kept as integers, as reals or not read at all.
 */
#include "survey/frame.h"

#include <algorithm>

#include "common/format.h"
#include "platform/files/dosname.h"
#include "platform/files/fileset.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/records.h"

namespace survey {

// The tables are static, so the reference returned stays valid for the whole run. A field not
// named in a table keeps the default of ModuleTraits.
const ModuleTraits& traitsOf(Module m) {
    static constexpr ModuleTraits kFreq{
        .name = "PX-FREQ1",
        .description = "Performs frequency counts,barcharts of raw (nominal) data..",
        .purpose = "frequency table, bar chart and results file of one variable",
        .descriptionOnFirstScreen = false,
        .firstPrompt = "Variable ? ",
        .flagAbove20 = true,
    };
    static constexpr ModuleTraits kCross{
        .name = "PX-CROSS",
        .description = "Constructs contingency tables from raw (nominal) data..",
        .purpose = "contingency table of two variables, percentages and chi-square",
        .variables = 2,
        .firstPrompt = " First variable ? ",
        .secondPrompt = "Second variable ? ",
        .missingNameTail = "   ",
        .flagAbove20 = true,
    };
    // With secondOptional an analysis may hold one variable or two, so code after the choice must
    // go by the size of vars. realValues sends the data to reals and leaves values empty.
    static constexpr ModuleTraits kStats{
        .name = "PX-STATS",
        .description = "Performs common statistical measures on 1 or 2 variables",
        .purpose = "measures, t-tests and plots of one or two survey variables",
        .variables = 2,
        .secondOptional = true,
        .firstPrompt = " First variable   i.e. X  ?    ",
        .secondPrompt = "Second variable   i.e. Y  ?    ",
        .notFound = " not found : select again ..",
        .realValues = true,
    };
    // readsData is false, so nextAnalysis hands back only the variable and its missing code, with
    // no cases. A missingNameWidth of 0 shows the name at its own length.
    static constexpr ModuleTraits kCases{
        .name = "PX-CASES",
        .description = "Creates sub-files based upon a selection of cases..",
        .purpose = "copies the records selected by one variable into a sub-file",
        .firstPrompt = "Variable ? ",
        .missingNameWidth = 0,
        .missingNameTail = "    ",
        .readsData = false,
    };
    switch (m) {
    case Module::Freq: return kFreq;
    case Module::Cross: return kCross;
    case Module::Stats: return kStats;
    case Module::Cases: return kCases;
    }
    // Reached only by a value outside the enumeration.
    return kFreq;
}

ModuleFrame::ModuleFrame(Console& con, Module module) : con_(con), traits_(traitsOf(module)) {
    const std::string name(traits_.name);
    con_.setProgramHelp({name + ": " + std::string(traits_.purpose),
                         "X at the variable screen leaves " + name +
                             "; Ctrl-C leaves it at once. Either way the menu comes back (or the shell, "
                             "when it was started from there)."});
}

void ModuleFrame::firstScreen() {
    NormalColours(con_);
    con_.clearScreen();
    con_.writeLine();
    writeTitleFirstForm(con_, traits_.name);
    // Modules without this flag show their description on the variable screen only, which writes
    // it in any case.
    if (traits_.descriptionOnFirstScreen) {
        con_.writeLine(traits_.description);
        con_.writeLine();
    }
}

// Gives back two forms of the answer: the name in DOS form, for titles and messages, and through
// path the file it stands for, which is what gets opened later. It returns only with a file that
// could be opened; in an unattended run errorLine ends the loop by throwing at the first refused
// name.
std::string ModuleFrame::askFile(std::string_view prompt, std::string_view notFoundTail, std::string& path) {
    for (;;) {
        con_.writeLine();
        con_.write(prompt);
        platform::HelpScope help(con_, questionHelp(Question::FileName));
        std::string name = formDataFileName(con_.readLine(platform::kPathMax));
        con_.writeLine();
        auto p = platform::pathForReading(name);
        platform::LineReader probe(512);
        // The file is opened as a test, so a name that leads to an unreadable file is refused here
        // and not after all the other questions.
        if (p && probe.open(*p)) {
            path = *p;
            return name;
        }
        // Two files whose names differ only by case get a message of their own, since "not found"
        // would send the user looking for a file that is there.
        if (p && platform::hasCaseTwin(*p))
            errorLine(con_, " File " + name + " is ambiguous: two files differ only by case.  Try again.. ");
        else
            errorLine(con_, " File " + name + std::string(notFoundTail));
    }
}

// Fills labels_ from the file at labelsPath_. On failure problem gets the end of a sentence that
// openFiles starts with "File" and the name, hence its leading blank.
bool ModuleFrame::loadLabels(std::string& problem) {
    switch (readLabelsFile(labelsPath_, labels_)) {
    case LabelsFileProblem::None: return true;
    case LabelsFileProblem::TooManyEntries: problem = " has over 300 entries.  Try again.. "; return false;
    case LabelsFileProblem::Unreadable: break;
    }
    problem = " could not be read.  Try again.. ";
    return false;
}

void ModuleFrame::openFiles() {
    firstScreen();
    dataName_ = askFile("Name of raw data file  ? ", " not found. Try again.. ", dataPath_);
    // An import into these files cut off among its renames is completed
    // first, so that the labels read go with the data.
    { platform::SetReading completed(dataPath_); }
    for (;;) {
        labelsName_ = askFile("Name of labels file    ? ", " not found.  Try again.. ", labelsPath_);
        std::string problem;
        // The order counts: the weight is looked up in the labels just loaded. A labels file
        // without the weight variable is refused like an unreadable one, and another is asked for.
        if (loadLabels(problem) && findWeight(problem)) break;
        errorLine(con_, " File " + labelsName_ + problem);
    }
}

// Without weighting there is nothing to find. Otherwise the reference kept here supplies the field
// number that readData reads the weights from, so it must be looked up anew whenever other labels
// are loaded.
bool ModuleFrame::findWeight(std::string& problem) {
    if (!weighting_.on()) return true;
    if (auto ref = labels_.find(weighting_.name)) {
        weighting_.ref = *ref;
        return true;
    }
    problem = " has no weight variable " + weighting_.name + ".  Try again.. ";
    return false;
}

// False only for X, which ends the module; Y shows the list first, and Y or another key goes on to
// the choice of variables.
bool ModuleFrame::variableScreen() {
    // A run answered from its command line shows only its results.
    if (con_.unattended()) con_.setMuted(true);
    con_.clearScreen();
    con_.writeLine();
    writeTitleSecondForm(con_, traits_.name, dataName_);
    con_.writeLine();
    con_.writeLine(traits_.description);
    con_.writeLine();
    con_.writeLine();
    const platform::QuestionHelp help = questionHelp(Question::VariableList);
    // No accepted keys are given, so askKey returns on the first key, whatever it is; the help is
    // passed in because the default one would say only that any key will do.
    const int key = askKey(con_, {.text = "Variable List - [Y]es or [N]o .. [X] to exit  ", .help = &help});
    con_.writeLine();
    con_.writeLine();
    if (key == 'X') return false;
    if (key == 'Y') ShowVariableList(con_, labels_);
    return true;
}

// False only when ESC gives up the choice. vars may then hold the first variable already, which
// does no harm because the next call starts by clearing it.
bool ModuleFrame::chooseVariables(Analysis& a) {
    a.vars.clear();
    for (int k = 0; k < traits_.variables; ++k) {
        std::string_view prompt = k == 0 ? traits_.firstPrompt : traits_.secondPrompt;
        for (;;) {
            con_.write(prompt);
            platform::QuestionHelp help = questionHelp(Question::VariableName);
            if (traits_.secondOptional) help.answers += k == 0 ? " ENTER alone asks again." : " ENTER alone leaves it out.";
            // Made inside the loop, so the help of this question is gone before the next one is
            // asked.
            platform::HelpScope scope(con_, std::move(help));
            std::string name = platform::upperAscii(con_.readLine(25));
            // ESC leaves the selection, so that X on the variable screen can end
            // the module even when no listed variable exists.
            if (name == "\x1b") return false;
            // Only where the second variable is optional does ENTER alone have a meaning: at the
            // first prompt it asks again, at the second it ends the choice with one variable. In
            // other modules the empty name goes to the lookup like any other.
            if (name.empty() && traits_.secondOptional) {
                if (k == 0) continue;
                return true;
            }
            if (auto ref = labels_.find(name)) {
                ChosenVariable v;
                v.name = name;
                v.ref = *ref;
                a.vars.push_back(std::move(v));
                break;
            }
            con_.writeLine();
            // An unattended run ends here by exception, so the list below is for the dialogue
            // only.
            errorLine(con_, " The variable " + name + std::string(traits_.notFound));
            con_.writeLine();
            ShowVariableList(con_, labels_);
        }
    }
    return true;
}

void ModuleFrame::askMissingCodes(Analysis& a) {
    con_.writeLine();
    con_.writeLine("Missing Values should be integers in the range -32768..32767");
    con_.writeLine("  e.g. [0]  [9]  [-1]   [ 0 by default ]");
    con_.writeLine();
    for (ChosenVariable& v : a.vars) {
        // A width above 0 pads or cuts the names so that the prompts for two variables line up.
        std::string shown = traits_.missingNameWidth > 0
                                ? common::padCut(v.name, static_cast<std::size_t>(traits_.missingNameWidth))
                                : v.name;
        shown += traits_.missingNameTail;
        for (;;) {
            con_.write("Missing Values for " + shown);
            platform::HelpScope help(con_, questionHelp(Question::MissingCode));
            std::string answer = con_.readLine(25);
            if (answer.empty()) answer = "0";
            char c = answer[0];
            // Only the first character is judged: "-1" and ".5" go on to the conversion, while
            // "+1" or a leading blank rings the bell and asks again.
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
                con_.bell();
                continue;
            }
            if (traits_.realValues) {
                // Modules with real values get only missingReal; missing is left as it was.
                v.missingReal = fieldAsReal(answer);
            } else {
                v.missing = fieldAsInt(answer);
                // Kept in both forms, so missingReal can be used whichever type the module reads.
                v.missingReal = v.missing;
            }
            con_.writeLine();
            break;
        }
    }
    con_.writeLine();
}

namespace {

// One pass over the records, storing the chosen fields (and the weight); the
// hot loop of every analysis, compiled for each value type, number of
// variables and weighting. Returns the number of cases kept; tooMany when
// there are more than maxCases records.
template <bool Reals, int Count, bool Weighted>
std::int64_t readRecords(Console& con, platform::LineReader& in, Analysis& a, int weightField, std::int64_t maxCases,
                         bool& tooMany) {
    // vars must hold at least Count variables. With one variable f2 is 0, which cannot raise last:
    // field 3 alone gives 3, fields 3 and 7 give 7.
    const int f1 = a.vars[0].ref.number;
    const int f2 = Count > 1 ? a.vars[1].ref.number : 0;
    const int last = std::max(f1, f2);
    // The weight field is found by the picker; without it the fields are
    // walked up to the last one chosen, which costs least when it is near.
    FieldPicker<3> picker({f1, f2, Weighted ? weightField : 0});
    // Starts at 0, so negative codes have no part in the above20 flag.
    std::int16_t top[2] = {0, 0};
    ProgressCounter progress(con);
    std::int64_t kept = 0;
    std::string_view line;
    WeightReader weights;
    while (in.next(line)) {
        // Made anew for each record: a field that this record lacks must be empty, not hold the
        // text of the record before.
        std::array<std::string_view, 3> t;
        bool any = false;
        if constexpr (Weighted) {
            any = picker.pickInBuffer(line, t);
        } else {
            any = splitRecord(line, [&](int k, std::string_view text) {
                // Two separate tests, because both variables may be the same field. The walk stops
                // once field last has been seen.
                if (k == f1) t[0] = text;
                if (Count > 1 && k == f2) t[1] = text;
                return k < last;
            }) > 0;
        }
        if (!any) continue;  // a blank line is no record
        // Tested before this record is counted: with a limit of 1000 the 1000th record sees 999
        // and passes, the 1001st sees 1000 and stops the reading. Records dropped for their weight
        // count towards the limit too.
        if (progress.records() >= maxCases) {
            tooMany = true;
            return 0;
        }
        progress.advance();
        if constexpr (Weighted) {
            // The weight is settled before any value is stored. A case refused here is left out of
            // every column, so the entries at one index of weights and values belong to the same
            // case.
            if (!weights.add(t[2], a.weights)) {
                ++a.dropped;
                continue;
            }
        }
        ++kept;
        // A variable without a field in this record keeps the value 0.
        for (int k = 0; k < Count; ++k) {
            if constexpr (Reals) {
                a.vars[static_cast<std::size_t>(k)].reals.push_back(t[k].empty() ? 0.0 : fieldAsReal(t[k]));
            } else {
                std::int16_t x = t[k].empty() ? 0 : fieldAsInt(t[k]);
                a.vars[static_cast<std::size_t>(k)].values.push_back(x);
                top[k] = x > top[k] ? x : top[k];
            }
        }
    }
    // A highest code of 20 leaves the flag off, 21 sets it. Missing codes are not taken out at
    // this point, so a missing code of 99 found in the data sets it too. Reals leave top at 0 and
    // the flag off.
    for (int k = 0; k < Count; ++k) a.vars[static_cast<std::size_t>(k)].above20 = top[k] > 20;
    return kept;
}

template <bool Reals, bool Weighted>
std::int64_t readAll(Console& con, platform::LineReader& in, Analysis& a, int weightField, std::int64_t maxCases,
                     bool& tooMany) {
    // Turns the number of variables, known only at run time, into the template argument; vars must
    // not be empty.
    if (a.vars.size() > 1) return readRecords<Reals, 2, Weighted>(con, in, a, weightField, maxCases, tooMany);
    return readRecords<Reals, 1, Weighted>(con, in, a, weightField, maxCases, tooMany);
}

}  // namespace

// Replaces whatever an earlier analysis left in a. On false the user has already seen the reason,
// and nextAnalysis goes back to the variable screen; in an unattended run failAnalysis throws
// instead.
bool ModuleFrame::readData(Analysis& a) {
    con_.writeLine("Now reading in data .. Wait !  ");
    for (ChosenVariable& v : a.vars) {
        v.values.clear();
        v.reals.clear();
        v.above20 = false;
    }
    a.n = 0;
    // Codes are counted, so cases of equal weight can share a class; reals
    // are measured with each case's own weight.
    a.weights.reset(!traits_.realValues);
    a.dropped = 0;
    platform::LineReader in;
    if (!in.open(dataPath_)) {
        failAnalysis(con_, " File " + dataName_ + " could not be read.  Choose again .. ");
        return false;
    }
    // A record takes at least two bytes, so this bounds the count; pages of
    // the reservation that are never written cost no memory.
    const std::size_t expect = std::min<std::size_t>(in.fileSize() / 2 + 1, static_cast<std::size_t>(maxCases_) + 1);
    for (ChosenVariable& v : a.vars) {
        if (traits_.realValues) v.reals.reserve(expect);
        else v.values.reserve(expect);
    }
    if (weighting_.on()) a.weights.reserve(expect);
    bool tooMany = false;
    std::int64_t n = 0;
    // Passed on even without weighting; readRecords then puts 0 in its place.
    const int fw = weighting_.ref.number;
    if (traits_.realValues)
        n = weighting_.on() ? readAll<true, true>(con_, in, a, fw, maxCases_, tooMany)
                            : readAll<true, false>(con_, in, a, fw, maxCases_, tooMany);
    else
        n = weighting_.on() ? readAll<false, true>(con_, in, a, fw, maxCases_, tooMany)
                            : readAll<false, false>(con_, in, a, fw, maxCases_, tooMany);
    if (tooMany) {
        failAnalysis(con_, " File " + dataName_ + " has over " + std::to_string(maxCases_) + " records. Choose again .. ");
        return false;
    }
    // The reading loop ends alike at the end of the file and on a read error, so the reader is
    // asked afterwards; otherwise the part read so far would pass for the whole file.
    if (in.failed()) {
        failAnalysis(con_, " File " + dataName_ + " could not be read.  Choose again .. ");
        return false;
    }
    a.n = n;
    // Must come before the plain test for no cases, which would also be true: 12 records that are
    // all dropped give n 0 and dropped 12, and the file is not empty.
    if (a.n == 0 && a.dropped > 0) {
        failAnalysis(con_,
                     " No case of " + dataName_ + " has a positive weight " + weighting_.name + ".  Choose again .. ");
        return false;
    }
    if (a.n == 0) {
        failAnalysis(con_, " File " + dataName_ + " has no records.  Choose again .. ");
        return false;
    }
    // readRecords sets the flag for integer codes whatever the module, so it is taken back for
    // modules that do not use it.
    if (!traits_.flagAbove20)
        for (ChosenVariable& v : a.vars) v.above20 = false;
    return true;
}

// True hands over an analysis ready to be computed, false means that X was chosen. ESC at a
// variable question or data that could not be read starts again at the variable screen, with all
// variables to be chosen anew.
bool ModuleFrame::nextAnalysis(Analysis& a) {
    for (;;) {
        if (!variableScreen()) return false;
        if (!chooseVariables(a)) continue;
        askMissingCodes(a);
        // Such a module gets a with n and the values untouched by this call, and has to go through
        // the data file itself.
        if (!traits_.readsData) return true;
        if (readData(a)) return true;
    }
}

}  // namespace survey
