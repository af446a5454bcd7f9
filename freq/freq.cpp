#include "freq/freq.h"

#include "common/format.h"
#include "platform/dosname.h"
#include "platform/textfile.h"
#include "survey/conventions.h"

namespace freq {

using common::fixed;
using common::integer;
using platform::Console;

FreqTable countValues(const std::vector<std::int16_t>& x, std::int16_t missingCode) {
    FreqTable t;
    t.n = static_cast<std::int64_t>(x.size());
    std::vector<std::int64_t> all(65536);  // one pass over every 16-bit value, then the slots we keep
    for (std::int16_t v : x) ++all[static_cast<std::uint16_t>(v)];
    for (int v = -32768; v <= 32767; ++v) {
        std::int64_t c = all[static_cast<std::uint16_t>(v)];
        if (c == 0) continue;
        if (v == missingCode) {
            t.missing = c;
        } else {
            if (v < t.min) t.min = v;
            if (v > t.max) t.max = v;
            if (v < 0) t.negative = true;
        }
        if (v >= 0 && v <= kMaxCode) t.count[static_cast<std::size_t>(v)] = c;
    }
    return t;
}

int barLength(std::int64_t count, std::int64_t n) {
    if (count == n) return 25;
    // Characters while their number is below percent / 2 = count * 50 / n.
    std::int64_t k = 0;
    while (k * n < count * 50) ++k;
    return static_cast<int>(k);
}

namespace {

std::string labelOf(const survey::LabelsList& labels, int first, const FreqTable& t, int v) {
    return std::string(labels.valueLabel(first, t.min, v));
}

void writeHeader(Console& con, const survey::ChosenVariable& var, const survey::ModuleFrame& frame) {
    con.write(std::string(10, ' ') + var.name + "  " + std::string(frame.labels().text(var.ref.firstEntry)));
    con.gotoXY(60, 1);
    con.write("File: " + frame.dataFileName());
    con.writeLine();
    con.writeLine();
}

void rangeMessage(Console& con, const std::string& name) {
    con.gotoXY(1, 25);
    survey::ErrorHighlight(con);
    con.write(" Number(s) in " + name + " are out of range.  Choose again .. ");
    survey::NormalColours(con);
    con.readLine();
    con.clearScreen();
}

void showTable(Console& con, survey::ModuleFrame& frame, const survey::ChosenVariable& var, const FreqTable& t) {
    const auto& labels = frame.labels();
    const int first = var.ref.firstEntry;
    double cum = 0;
    con.clearScreen();
    writeHeader(con, var, frame);
    con.writeLine("                                                           Valid       Cum");
    con.writeLine("          Value Label      Value   Frequency   Percent    Percent    Percent");
    con.writeLine();
    for (int v = t.min; v <= t.max; ++v) {
        cum += t.validPercent(v);
        con.writeLine(std::string(10, ' ') + common::padCut(labelOf(labels, first, t, v), 16) + integer(v, 4) +
                      integer(t.count[static_cast<std::size_t>(v)], 11) + fixed(t.percent(v), 11, 1) +
                      fixed(t.validPercent(v), 12, 1) + fixed(cum, 11, 1));
    }
    con.writeLine(std::string(17, ' ') + integer(var.missing, 13) + integer(t.missing, 11) +
                  fixed(static_cast<double>(t.missing) / static_cast<double>(t.n) * 100.0, 11, 1) + "      MISSING");
    con.writeLine(std::string(30, ' ') + "     -------    -------     -------");
    con.writeLine(std::string(20, ' ') + "      TOTAL" + integer(t.n, 10) + fixed(cum, 11, 1) + fixed(cum, 13, 1));
    con.writeLine();

    if (t.max - t.min > 6) {
        con.readLine();
        con.clearScreen();
        writeHeader(con, var, frame);
    }
    for (int v = t.min; v <= t.max; ++v) {
        std::string bar(static_cast<std::size_t>(barLength(t.count[static_cast<std::size_t>(v)], t.n)), '\xDF');
        con.writeLine(std::string(10, ' ') + common::rightCut(labelOf(labels, first, t, v), 20) + "  " + bar +
                      integer(t.count[static_cast<std::size_t>(v)], 6));
    }
    con.writeLine();
    con.write(std::string(10, ' ') + "Valid Cases" + integer(t.valid(), 7) + "    Missing Cases" +
              integer(t.missing, 6) + " ");
    con.readLine();
}

bool askYesNoKey(Console& con) {
    for (;;) {
        con.writeLine();
        con.write("Save results in output file  [Y]es [N]o ? ");
        int k = con.readKey();
        if (k == 'Y' || k == 'y') return true;
        if (k == 'N' || k == 'n') return false;
    }
}

// Writes the file whole or not at all; false with the reason on failure.
bool writeResults(const std::string& name, const std::vector<std::string>& lines, const survey::ModuleFrame& frame,
                  std::string& why) {
    auto path = platform::pathForCreating(name);
    if (!path) {
        why = " Results could not be saved in " + name + " ";
        return false;
    }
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
    for (;;) {
        bool yes = askYesNoKey(con);
        con.writeLine();
        con.writeLine();
        if (!yes) break;
        con.write("Drive (e.g. A:  B:  C: ) ? ");
        std::string drive = con.readLine(2);
        con.writeLine();
        if (!drive.empty()) {
            if (drive[0] >= 'a' && drive[0] <= 'd') drive[0] = static_cast<char>(drive[0] - 'a' + 'A');
            if (drive.size() < 2) drive += ':';
        }
        // No drive given: the current directory, rather than a name starting with ':'.
        std::string proposed = (drive + var.name + ".TXT").substr(0, 25);
        std::string name;
        for (;;) {
            con.write("Save results in " + proposed + "  [Y]es  [N]o  ? ");
            std::string a = con.readLine();
            char c = a.empty() ? '\0' : a[0];
            if (c == 'y' || c == 'Y') {
                con.writeLine();
                name = proposed;
                break;
            }
            if (c == 'n' || c == 'N') {
                con.writeLine();
                con.write("Name of output file ? ");
                name = con.readLine(25);
                break;
            }
        }
        std::string why;
        if (writeResults(name, lines, frame, why)) {
            con.writeLine();
            con.writeLine("Results now saved in " + name);
            con.readLine();
            break;
        }
        // Nothing was written; the question comes again, so another name or N can follow.
        con.writeLine();
        survey::ErrorHighlight(con);
        con.write(why);
        con.writeLine();
        survey::NormalColours(con);
    }
    con.clearScreen();
}

}  // namespace

std::vector<std::string> resultsFileLines(const FreqTable& t, const survey::LabelsList& labels, int firstEntry) {
    std::vector<std::string> lines;
    lines.push_back("\"    Label\" \"   Value \" \"Frequency\" \"  Percent\" \"   Valid%\" \"   Cumul%\"");
    lines.push_back("");
    double cum = 0;
    for (int v = t.min; v <= t.max; ++v) {
        cum += t.validPercent(v);
        lines.push_back("\"" + common::padCut(labels.valueLabel(firstEntry, t.min, v), 8) + "\"" + integer(v, 9) +
                        integer(t.count[static_cast<std::size_t>(v)], 9) + fixed(t.percent(v), 9, 1) +
                        fixed(t.validPercent(v), 9, 1) + fixed(cum, 9, 1));
    }
    return lines;
}

void analyse(survey::ModuleFrame& frame, survey::Analysis& a) {
    Console& con = frame.console();
    survey::ChosenVariable& var = a.vars.front();
    if (var.above20) {
        rangeMessage(con, var.name);
        return;
    }
    FreqTable t = countValues(var.values, var.missing);
    // Negative codes other than the missing code have no slot either.
    if (t.negative) {
        rangeMessage(con, var.name);
        return;
    }
    showTable(con, frame, var, t);
    saveDialogue(con, frame, var, t);
}

int runFreq(Console& con) {
    survey::ModuleFrame frame(con, survey::Module::Freq);
    return frame.run([&](survey::Analysis& a) { analyse(frame, a); });
}

}  // namespace freq
