/*
 * Turns a planned data set into the record and labels lines of a numbered pair, and reads such a
 * pair back into a data set. Both directions rest on order: the fields of a record and the runs of
 * labels entries follow the same sequence of variables. Reading takes the labels first, since they
 * fix how many columns there are, then the records, which fill the columns and gather facts about
 * each. Value labels get their codes last, because these depend on the smallest code in the whole
 * column.
 */
#include "interchange/survey_pair.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/cp437.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"
#include "survey/labels.h"
#include "survey/labelsfile.h"
#include "survey/module_options.h"
#include "survey/records.h"

namespace interchange {

void pairRecords(const DataSet& data, const std::vector<VariablePlan>& plans, int pair,
                 const std::function<void(std::string_view)>& sink) {
    // Gathered once, in plan order, which becomes the field order. pairLabels filters the same
    // plans in the same order, so fields and labels match; a change to one must be made in both.
    std::vector<const VariablePlan*> in;
    for (const VariablePlan& p : plans)
        if (p.pair == pair) in.push_back(&p);
    std::string line;
    for (std::size_t row = 0; row < data.cases; ++row) {
        line.clear();
        for (std::size_t k = 0; k < in.size(); ++k) {
            if (k > 0) line += ',';
            appendField(line, *in[k], data.vars[in[k]->source], row);
        }
        // The view is of a buffer that the next row overwrites, so a sink that keeps the line must
        // copy it.
        sink(line);
    }
}

std::vector<std::string> pairLabels(const std::vector<VariablePlan>& plans, int pair) {
    std::vector<std::string> lines;
    for (const VariablePlan& p : plans) {
        if (p.pair != pair) continue;
        // The variable's own label goes first and its value labels follow under the same name.
        // readSurveyPair relies on this: it takes a run's first entry as the label and the others
        // by position.
        lines.push_back(survey::labelsLine(p.name, p.label));
        for (const std::string& l : p.valueLabels) lines.push_back(survey::labelsLine(p.name, l));
    }
    // Lines the readers would take for UTF-8 are written in UTF-8, which
    // they turn back into the same code page 437 text.
    platform::Utf8Reading reading;
    // All lines are added before the question is asked, so either every line is converted or none
    // is.
    for (const std::string& l : lines) reading.add(l);
    if (reading.utf8())
        for (std::string& l : lines) l = platform::cp437ToUtf8(l);
    return lines;
}

void measureWidths(const DataSet& data, std::vector<VariablePlan>& plans) {
    std::string scratch;
    for (VariablePlan& p : plans) {
        p.width = 0;
        if (p.kind == Kind::LeftOut) continue;
        const SourceVariable& v = data.vars[p.source];
        // The width comes from the count of labels, without a pass over the cases: 12 labels give
        // "12", so 2. With 5 labels and a missing code of "99" that some case takes, 1 becomes 2.
        if (p.kind == Kind::Coded || p.kind == Kind::Recoded || p.kind == Kind::RecodedString) {
            // The widest code, or the missing code when a case takes it.
            p.width = std::to_string(p.valueLabels.size()).size();
            if (p.anyMissing) p.width = std::max(p.width, p.missingCode.size());
            continue;
        }
        // Other kinds have no such bound, so every case is formatted by the same appendField that
        // pairRecords uses, and the longest result is kept.
        for (std::size_t row = 0; row < data.cases; ++row) {
            scratch.clear();
            appendField(scratch, p, v, row);
            p.width = std::max(p.width, scratch.size());
        }
    }
}

// Adds to out without clearing it, and items before a faulty one stay there. "q1=9,Q1=99" gives Q1
// both codes, since names are put in upper case.
bool parseMissing(const std::string& list, std::map<std::string, std::vector<double>>& out, std::string& error) {
    for (const std::string& item : survey::commaItems(list)) {
        std::size_t eq = item.find('=');
        std::string name = eq == std::string::npos ? "" : platform::upperAscii(item.substr(0, eq));
        std::string code = eq == std::string::npos ? "" : item.substr(eq + 1);
        double v = survey::fieldAsReal(code);
        // A result of 0 counts only when the code holds no digit from 1 to 9, so text that merely
        // failed to read as a number is not taken for a zero.
        bool number = !code.empty() && code.find_first_not_of("+-.0123456789eE") == std::string::npos &&
                      (v != 0 || code.find_first_of("123456789") == std::string::npos);
        if (name.empty() || !number) {
            error = "'" + item + "' is not NAME=CODE";
            return false;
        }
        out[name].push_back(v);
    }
    return true;
}

namespace {

// Why a file that exists cannot be read.
std::string unreadable(const std::string& path) {
    // The order matters: errno means something only after access has failed.
    return ::access(path.c_str(), R_OK) != 0 && errno == EACCES ? "permission denied" : "cannot be read";
}

// The variables of the labels file, each named and labelled, with its
// --missing codes; false with the fault.
bool readVariables(const std::string& labelsPath, const std::map<std::string, std::vector<double>>& missing,
                   survey::LabelsList& list, std::vector<survey::LabelsRun>& runs, DataSet& out,
                   std::string& error) {
    switch (survey::readLabelsFile(labelsPath, list)) {
        case survey::LabelsFileProblem::None: break;
        case survey::LabelsFileProblem::Unreadable: error = labelsPath + ": " + unreadable(labelsPath); return false;
        case survey::LabelsFileProblem::TooManyEntries:
            error = labelsPath + ": more than 300 labels entries, more than the modules read";
            return false;
    }
    runs = list.variables();
    if (runs.empty()) {
        error = labelsPath + ": no variables";
        return false;
    }
    out.vars.resize(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SourceVariable& v = out.vars[k];
        v.name = list.entry(runs[k].firstEntry).name;
        v.label = platform::cp437ToUtf8(list.entry(runs[k].firstEntry).text);
        // The match is exact, against names parseMissing has put in upper case. Each code becomes
        // a range whose two ends are equal.
        auto it = missing.find(v.name);
        if (it != missing.end())
            for (double c : it->second) v.missing.push_back({c, c});
    }
    // A name that matches no variable is an error, as its codes would otherwise be dropped without
    // a word.
    for (const auto& given : missing)
        if (std::none_of(out.vars.begin(), out.vars.end(),
                         [&](const SourceVariable& v) { return v.name == given.first; })) {
            error = "--missing: no variable " + shownText(given.first) + " in " + labelsPath;
            return false;
        }
    return true;
}

// What the records tell of each variable beyond its values.
struct ColumnFacts {
    std::vector<std::optional<int>> minValue;  // the smallest code not missing
    // The most characters seen after the point in any field; 0 when no field has a point.
    std::vector<int> decimals;
};

// The fields of one record into row of out.
int readRecord(std::string_view line, std::size_t row, DataSet& out, ColumnFacts& facts) {
    const int n = static_cast<int>(out.vars.size());
    return survey::splitRecord(line, [&](int number, std::string_view text) {
        // Field numbers start at 1; a field beyond the last variable is not stored.
        if (number > n) return false;
        auto k = static_cast<std::size_t>(number - 1);
        SourceVariable& v = out.vars[k];
        // The row must exist already: readRecords lengthens every column before it calls this.
        v.values[row] = survey::fieldAsReal(text);
        auto dot = text.find('.');
        // For "12.50" the size is 5 and the point is at 2, which gives 5 - 2 - 1 = 2 decimals.
        if (dot != std::string_view::npos)
            facts.decimals[k] = std::max(facts.decimals[k], static_cast<int>(text.size() - dot - 1));
        // The modules that show value labels read the field as a 16-bit integer.
        int code = survey::fieldAsInt(text);
        // Without codes of its own the variable is resolved as at the
        // modules' default answer, which takes 0 as the missing code.
        bool isMissing = v.missing.empty() ? code == 0 : v.isUserMissing(code);
        if (!isMissing && (!facts.minValue[k] || code < *facts.minValue[k])) facts.minValue[k] = code;
        return true;
    });
}

bool readRecords(const std::string& dataPath, DataSet& out, ColumnFacts& facts, std::size_t& shortRecords,
                 Progress& progress, std::string& error) {
    platform::LineReader in;
    if (!in.open(dataPath)) {
        error = dataPath + ": " + unreadable(dataPath);
        return false;
    }
    const int n = static_cast<int>(out.vars.size());
    std::string_view line;
    std::size_t bytes = 0;
    // At least 1, so that an empty file causes no division by zero.
    const double size = static_cast<double>(std::max<std::size_t>(in.fileSize(), 1));
    while (in.next(line)) {
        bytes += line.size() + 2;
        if ((out.cases & 0xFFFF) == 0) progress.show(static_cast<double>(bytes) / size);
        // Tested before the case is added, so exactly kMaxCases records are accepted and the next
        // one is refused.
        if (out.cases == kMaxCases) {
            error = dataPath + ": more than 10,000,000 records";
            return false;
        }
        // Every column grows by a missing value first, so a short record leaves its absent fields
        // missing and the columns stay equal in length.
        for (SourceVariable& v : out.vars) v.values.push_back(kSystemMissing);
        if (readRecord(line, out.cases++, out, facts) < n) ++shortRecords;
    }
    progress.done();
    // The loop ends alike at the end of the file and on a failed read; only this tells them apart.
    if (in.failed()) {
        error = dataPath + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace

bool readSurveyPair(const std::string& dataPath, const std::string& labelsPath,
                    const std::map<std::string, std::vector<double>>& missing, DataSet& out,
                    std::size_t& shortRecords, Progress& progress, std::string& error) {
    out = DataSet{};
    out.kind = SourceKind::Survey;
    shortRecords = 0;
    survey::LabelsList list;
    std::vector<survey::LabelsRun> runs;
    if (!readVariables(labelsPath, missing, list, runs, out, error)) return false;
    ColumnFacts facts{std::vector<std::optional<int>>(runs.size()), std::vector<int>(runs.size(), 0)};
    if (!readRecords(dataPath, out, facts, shortRecords, progress, error)) return false;
    // Runs once all records are in, when minValue is final. Entry 0 of a run is the variable's
    // label, so value labels start at 1.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SourceVariable& v = out.vars[k];
        // An empty entry only keeps the codes after it in their place.
        for (int i = 1; i < runs[k].entries; ++i)
            if (!list.entry(runs[k].firstEntry + i).text.empty())
                v.valueLabels[survey::labelledValue(i, facts.minValue[k])] =
                    platform::cp437ToUtf8(list.entry(runs[k].firstEntry + i).text);
        v.format = "F8." + std::to_string(std::min(facts.decimals[k], 16));
    }
    return true;
}

}  // namespace interchange
