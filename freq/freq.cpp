#include "freq/freq.h"

#include "common/format.h"
#include "freq/chart.h"
#include "freq/results_file.h"
#include "freq/table.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/weighting.h"

namespace freq {

using common::fixedShare;
using common::integer;
using common::wholeCount;
using platform::Console;

namespace {

std::string labelOf(const survey::LabelsList& labels, int first, const FreqTable& t, int v) {
    return std::string(labels.valueLabel(first, t.min, v));
}

// The second line, empty unless the counts are weighted.
void writeHeader(Console& con, const survey::ChosenVariable& var, const survey::ModuleFrame& frame,
                 const std::string& note) {
    con.write(std::string(10, ' ') + var.name + "  " + std::string(frame.labels().text(var.ref.firstEntry)));
    con.gotoXY(60, 1);
    con.write("File: " + frame.dataFileName());
    con.writeLine();
    con.writeLine(note.empty() ? note : std::string(10, ' ') + note);
}

void showTable(Console& con, survey::ModuleFrame& frame, const survey::ChosenVariable& var, const FreqTable& t,
               const std::string& note) {
    const auto& labels = frame.labels();
    const int first = var.ref.firstEntry;
    con.clearScreen();
    writeHeader(con, var, frame, note);
    con.writeLine("                                                           Valid       Cum");
    con.writeLine("          Value Label      Value   Frequency   Percent    Percent    Percent");
    con.writeLine();
    for (int v = t.min; v <= t.max; ++v)
        con.writeLine(std::string(10, ' ') + common::padCut(labelOf(labels, first, t, v), 16) + integer(v, 4) +
                      wholeCount(t.countOf(v), 11) + fixedShare(t.percent(v), 11, 1) +
                      fixedShare(t.validPercent(v), 12, 1) + fixedShare(t.cumulativePercent(v), 11, 1));
    con.writeLine(std::string(17, ' ') + integer(var.missing, 13) + wholeCount(t.missing, 11) +
                  fixedShare(t.missingPercent(), 11, 1) + "      MISSING");
    con.writeLine(std::string(30, ' ') + "     -------    -------     -------");
    // The cumulative percent after the last row (0 when there is no row).
    const common::Share cum = t.cumulativePercent(t.max);
    con.writeLine(std::string(20, ' ') + "      TOTAL" + wholeCount(t.n, 10) + fixedShare(cum, 11, 1) +
                  fixedShare(cum, 13, 1));
    con.writeLine();

    if (t.max - t.min > 6) {
        survey::waitForEnter(con, survey::Question::ResultWait);
        con.clearScreen();
        writeHeader(con, var, frame, note);
    }
    for (int v = t.min; v <= t.max; ++v) {
        std::string bar(static_cast<std::size_t>(barLength(t.countOf(v), t.n)), '\xDF');
        con.writeLine(std::string(10, ' ') + common::rightCut(labelOf(labels, first, t, v), 20) + "  " + bar +
                      wholeCount(t.countOf(v), 6));
    }
    con.writeLine();
    con.write(std::string(10, ' ') + "Valid Cases" + wholeCount(t.valid(), 7) + "    Missing Cases" +
              wholeCount(t.missing, 6) + " ");
    survey::waitForEnter(con, survey::Question::ResultWait);
}

// Writes the file whole or not at all; false with the reason on failure.
bool writeResults(const std::string& name, const std::vector<std::string>& lines, const survey::ModuleFrame& frame,
                  std::string& why) {
    auto path = platform::pathForCreating(name);
    if (!path) {
        why = " Results could not be saved in " + name + " ";
        return false;
    }
    // Committing under the name of the data or labels file would replace the survey being
    // analysed. The paths are compared as files, so another spelling of the same name is caught as
    // well.
    if (platform::sameFile(*path, frame.dataPath()) || platform::sameFile(*path, frame.labelsPath())) {
        why = " " + name + " is a file being read.  Choose another name .. ";
        return false;
    }
    platform::ReplacingFile out;
    if (!out.create(*path)) {
        why = " Results could not be saved in " + name + " ";
        return false;
    }
    for (const std::string& l : lines) out.writeLine(l);
    if (!out.commit()) {
        why = " Results could not be saved in " + name + " ";
        return false;
    }
    return true;
}

void saveDialogue(Console& con, survey::ModuleFrame& frame, const survey::ChosenVariable& var, const FreqTable& t) {
    const auto lines = resultsFileLines(t, frame.labels(), var.ref.firstEntry);
    survey::QuestionScope quiet(con);
    for (;;) {
        const bool yes = survey::askYesNo(con, "Save results in output file  [Y]es [N]o ? ", survey::Repeat::AskAgain);
        con.writeLine();
        con.writeLine();
        if (!yes) break;
        con.write("Drive (e.g. A:  B:  C: ) ? ");
        std::string drive;
        {
            platform::HelpScope help(con, {"The drive for the results file, A: to E: (a letter alone will do); "
                                           "ENTER alone saves it in the current directory. The next question "
                                           "offers the file's name, and N there takes another one.",
                                           "ESC is no way back here. To save nothing after all, answer N at the "
                                           "next question and give no name: the first question comes again, "
                                           "and N there leaves."});
            drive = con.readLine(2);
        }
        con.writeLine();
        if (!drive.empty()) {
            if (drive[0] >= 'a' && drive[0] <= 'd') drive[0] = static_cast<char>(drive[0] - 'a' + 'A');
            if (drive.size() < 2) drive += ':';
        }
        // No drive given: the current directory, rather than a name starting
        // with ':'. The variable's name comes from the labels file: no folder
        // or drive of its own.
        std::string proposed = (drive + platform::namePartFromData(var.name) + ".TXT").substr(0, 25);
        std::string name = proposed;
        const int choice = survey::askFirstLetter(con, "Save results in " + proposed + "  [Y]es  [N]o  ? ", "YN");
        con.writeLine();
        if (choice == 'N') {
            con.write("Name of output file ? ");
            name = con.readLine(platform::kPathMax);
        }
        std::string why;
        if (writeResults(name, lines, frame, why)) {
            con.writeLine();
            con.writeLine("Results now saved in " + name);
            if (!con.unattended()) {
                platform::HelpScope help(con, {{}, "ESC does the same as ENTER.",
                                               "The table is saved in the file named above. ENTER goes back to "
                                               "the variable screen, where X leaves the module."});
                con.readLine();
            }
            break;
        }
        // Nothing was written; the question comes again, so another name or N can follow.
        con.writeLine();
        survey::errorLine(con, why);
    }
    con.clearScreen();
}

}  // namespace

void analyse(survey::ModuleFrame& frame, survey::Analysis& a, const survey::ModuleOutputs& out) {
    Console& con = frame.console();
    const survey::ChosenVariable& var = a.vars.front();
    const FreqTable t = countValues(var.values, var.missing, a.weights);
    // Codes above 20 have no slot in the count table, nor have negative codes
    // other than the missing code.
    if (var.above20 || t.negative) {
        survey::failAnalysis(con, " Number(s) in " + var.name + " are out of range.  Choose again .. ");
        return;
    }
    if (out.csv)
        survey::writeTable(*out.csv, frame, a, "frequencies of " + var.name,
                           frequencyRecords(t, var.name, var.missing, frame.labels(), var.ref.firstEntry));
    if (out.svg)
        out.svg->write(frame, barChartSvg(t, var.name, var.missing, frame.labels(), var.ref.firstEntry,
                                          survey::chartSource(frame)));
    survey::beginResults(con);
    showTable(con, frame, var, t, survey::weightNote(frame.weighting(), a, 70));
    saveDialogue(con, frame, var, t);
}

int runFreq(Console& con, const survey::ModuleOutputs& out, std::string_view weight) {
    survey::ModuleFrame frame(con, survey::Module::Freq);
    frame.weightBy(weight);
    return frame.run([&](survey::Analysis& a) { analyse(frame, a, out); });
}

}  // namespace freq
