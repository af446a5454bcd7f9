#include "interchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "interchange/cli.h"
#include "interchange/csv.h"
#include "interchange/formats.h"
#include "interchange/readstat_io.h"
#include "interchange/survey_pair.h"
#include "platform/dosname.h"
#include "platform/textfile.h"
#include "survey/labels.h"

namespace interchange {

namespace {

std::vector<std::string> commaList(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t c = s.find(',', start);
        std::string item = s.substr(start, c == std::string::npos ? std::string::npos : c - start);
        if (!item.empty()) out.push_back(item);
        if (c == std::string::npos) break;
        start = c + 1;
    }
    return out;
}

// Padded by the characters a terminal shows, not by bytes.
std::string padded(std::string s, std::size_t w) {
    std::size_t shown = shownWidth(s);
    if (shown < w) s.append(w - shown, ' ');
    return s;
}

std::string head(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[64];
    ssize_t got = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return got > 0 ? std::string(buf, static_cast<std::size_t>(got)) : std::string();
}

// Whether two names, existing or not, are one file.
bool samePath(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ea);
    auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), eb);
    return a == b || (!ea && !eb && pa == pb);
}

}  // namespace

namespace {

// A name given to an option: a source name (in any case) or a survey name.
std::size_t findVariable(const DataSet& data, const std::vector<std::string>& survey, const std::string& n) {
    for (std::size_t i = 0; i < data.vars.size(); ++i)
        if (data.vars[i].name == n) return i;
    for (std::size_t i = 0; i < data.vars.size(); ++i)
        if (platform::upperAscii(data.vars[i].name) == platform::upperAscii(n) || survey[i] == n) return i;
    return data.vars.size();
}

std::vector<std::string> sourceSurveyNames(const DataSet& data) {
    std::vector<std::string> sourceNames;
    for (const SourceVariable& v : data.vars) sourceNames.push_back(v.name);
    return surveyNames(sourceNames);
}

// A name that had to be changed beyond its case says what the column was.
void nameAsLabel(VariablePlan& p, const SourceVariable& v) {
    if (!v.label.empty() || platform::upperAscii(v.name) == p.name) return;
    LabelText t = labelText(v.name, survey::kMaxVariableLabel);
    p.label = t.cp437;
    std::string note = "source name kept as the label";
    if (t.cut) note += ", cut to 25";
    if (t.lost > 0) note += ", " + std::to_string(t.lost) + " character(s) shown as ?";
    p.changes.push_back(note);
}

}  // namespace

bool orderSyntax(const std::string& spec, std::string& error) {
    std::size_t eq = spec.find('=');
    if (eq == 0 || eq == std::string::npos || eq + 1 == spec.size()) {
        error = "--order: '" + shownText(spec) + "' is not NAME=TEXT,TEXT,...";
        return false;
    }
    return true;
}

bool applyOrders(DataSet& data, const std::vector<std::string>& specs, std::string& error) {
    const std::vector<std::string> survey = sourceSurveyNames(data);
    std::set<std::size_t> ordered;
    for (const std::string& spec : specs) {
        if (!orderSyntax(spec, error)) return false;
        const std::string name = spec.substr(0, spec.find('='));
        std::size_t i = findVariable(data, survey, name);
        const std::string me = "--order: " + shownText(name);
        if (i == data.vars.size()) {
            error = "--order: no variable " + shownText(name);
            return false;
        }
        SourceVariable& v = data.vars[i];
        if (!v.isString || !ordered.insert(i).second) {
            error = me + (v.isString ? " is ordered twice" : " is not a text column");
            return false;
        }
        std::set<std::string> stated;
        for (const std::string& t : commaList(spec.substr(spec.find('=') + 1)))
            if (!stated.insert(t).second) {
                error = me + ": \"" + shownShort(t) + "\" is named twice";
                return false;
            }
        // A text left out of the order is most likely a typing error in it.
        std::set<std::string> missing(v.missingStrings.begin(), v.missingStrings.end());
        std::vector<bool> used(v.texts.size(), false);
        for (std::uint32_t t : v.textIndex) used[t] = true;
        for (std::size_t t = 0; t < v.texts.size(); ++t)
            if (used[t] && !v.texts[t].empty() && !missing.count(v.texts[t]) && !stated.count(v.texts[t])) {
                error = me + " holds \"" + shownShort(v.texts[t]) + "\", which the order does not name";
                return false;
            }
        v.order = commaList(spec.substr(spec.find('=') + 1));
    }
    return true;
}

bool planImport(const DataSet& data, const std::vector<std::string>& names, std::vector<VariablePlan>& plans,
                int& pairs, std::string& error) {
    std::vector<std::string> survey = sourceSurveyNames(data);
    std::vector<std::size_t> chosen;
    if (names.empty()) {
        for (std::size_t i = 0; i < data.vars.size(); ++i) chosen.push_back(i);
    } else {
        for (const std::string& n : names) {
            std::size_t found = findVariable(data, survey, n);
            if (found == data.vars.size()) {
                error = "--vars: no variable " + shownText(n);
                return false;
            }
            // Two runs of one name would read as one variable.
            if (std::find(chosen.begin(), chosen.end(), found) != chosen.end()) {
                error = "--vars: " + shownText(n) + " is named twice";
                return false;
            }
            chosen.push_back(found);
        }
    }
    plans.clear();
    for (std::size_t i : chosen) {
        VariablePlan p = planVariable(data.vars[i], data.kind);
        p.source = i;
        p.name = survey[i];
        if (p.name != data.vars[i].name) {
            p.changes.insert(p.changes.begin(), "name made " + p.name);
            nameAsLabel(p, data.vars[i]);
        }
        plans.push_back(std::move(p));
    }
    measureWidths(data, plans);
    pairs = placeVariables(plans);
    if (pairs == 0) {
        error = "no variable can be written";
        return false;
    }
    return true;
}

std::string importReport(const std::string& source, const DataSet& data, const std::vector<VariablePlan>& plans,
                         const std::vector<std::pair<std::string, std::string>>& pairFiles) {
    std::string r = source + ": " + std::to_string(data.cases) + " cases, " + std::to_string(data.vars.size()) +
                    " variables\n";
    for (std::size_t p = 0; p < pairFiles.size(); ++p) {
        int vars = 0;
        std::size_t entries = 0, chars = 0;
        for (const VariablePlan& v : plans)
            if (v.pair == static_cast<int>(p + 1)) {
                chars += v.width + (vars > 0 ? 1 : 0);
                ++vars;
                entries += v.entries();
            }
        r += "pair " + std::to_string(p + 1) + ": " + pairFiles[p].first + " and " + pairFiles[p].second + ", " +
             std::to_string(vars) + " variables, " + std::to_string(entries) + " labels entries, records of up to " +
             std::to_string(chars) + " characters\n";
    }
    // The missing codes and source names stand before the changes: each
    // column is as wide as its longest entry, so none runs into the next.
    std::size_t sourceWidth = 11, missingWidth = 8;
    for (const VariablePlan& v : plans) {
        sourceWidth = std::max(sourceWidth, shownWidth(shownShort(data.vars[v.source].name)) + 1);
        missingWidth = std::max(missingWidth, v.missingCode.size() + 1);
    }
    r += "\n" + padded("PAIR", 5) + padded("FIELD", 6) + padded("NAME", 11) + padded("KIND", 15) +
         padded("MISSING", missingWidth) + padded("SOURCE", sourceWidth) + "CHANGES\n";
    for (const VariablePlan& v : plans) {
        bool out = v.kind == Kind::LeftOut;
        std::string changes;
        for (const std::string& c : v.changes) changes += (changes.empty() ? "" : "; ") + c;
        r += padded(out ? "-" : std::to_string(v.pair), 5) + padded(out ? "-" : std::to_string(v.field), 6) +
             padded(v.name, 11) + padded(std::string(kindName(v.kind)), 15) +
             padded(out ? "-" : v.missingCode, missingWidth) + padded(shownShort(data.vars[v.source].name), sourceWidth) + changes;
        while (!r.empty() && r.back() == ' ') r.pop_back();
        r += "\n";
    }
    return r;
}

int runImport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    static const std::vector<OptionHelp> help = {
        {"--data FILE", "the raw data file to write (default SURVEY.TXT)"},
        {"--labels FILE", "the labels file to write (default LABELS.TXT)"},
        {"--vars NAME,...", "only these variables, in this order"},
        {"--order NAME=TEXT,...", "code a text column's categories in this order"},
        {"--report FILE", "the report also into FILE"},
        {"--force", "replace existing output files"},
    };
    CommandLine cl;
    const platform::ProgramAbout* about = platform::programAbout();
    static const platform::ProgramAbout fallback{"px-import", "", "px-import FILE [OPTION]...", "",
                                                 "--data --labels --vars --order --report --force"};
    int rc = parseCommandLine(about ? *about : fallback, args, {"--data", "--labels", "--vars", "--order", "--report"},
                              {"--force"}, help, cl, out, err);
    if (rc >= 0) return rc;
    const std::string me = "px-import: ";
    if (cl.operands.size() != 1) {
        err = me + (cl.operands.empty() ? "no file to import" : "one file at a time") +
              "\nTry 'px-import --help' for more information.\n";
        return 2;
    }
    const std::string source = cl.operands[0];
    std::string why;
    const std::vector<std::string> orders = cl.lists["--order"];
    for (const std::string& spec : orders)
        if (!orderSyntax(spec, why)) {
            err = me + why + "\nTry 'px-import --help' for more information.\n";
            return 2;
        }
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) {
        err = me + source + ": no such file\n";
        return 1;
    }
    if (!S_ISREG(st.st_mode)) {
        err = me + source + ": not a regular file\n";
        return 1;
    }
    Format format = sourceFormat(source, head(source), why);
    if (format == Format::Unknown) {
        err = me + source + ": " + why + "; nothing written\n";
        return 1;
    }
    DataSet data;
    Progress progress("reading " + source);
    bool read = format == Format::Csv ? readCsvFile(source, data, progress, why)
                                      : readStatFile(source, format, data, progress, why);
    if (!read) {
        err = me + source + ": " + why + "; nothing written\n";
        return 1;
    }
    if (data.vars.empty()) {
        err = me + source + ": no variables; nothing written\n";
        return 1;
    }
    if (!applyOrders(data, orders, why)) {
        err = me + source + ": " + why + "; nothing written\n";
        return 1;
    }
    std::vector<VariablePlan> plans;
    int pairs = 0;
    if (!planImport(data, commaList(cl.value("--vars", "")), plans, pairs, why)) {
        err = me + source + ": " + why + "; nothing written\n";
        return 1;
    }
    const std::string dataPath = cl.value("--data", "SURVEY.TXT"), labelsPath = cl.value("--labels", "LABELS.TXT");
    std::vector<std::pair<std::string, std::string>> files;
    for (int p = 1; p <= pairs; ++p)
        files.emplace_back(pairs == 1 ? dataPath : pairFileName(dataPath, p),
                           pairs == 1 ? labelsPath : pairFileName(labelsPath, p));
    std::vector<std::string> targets;
    for (const auto& [d, l] : files) {
        targets.push_back(d);
        targets.push_back(l);
    }
    if (cl.has("--report")) targets.push_back(cl.value("--report", ""));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string& t = targets[i];
        for (std::size_t j = 0; j < i; ++j)
            if (samePath(targets[j], t)) {
                err = me + t + ": named for two outputs; nothing written\n";
                return 1;
            }
        if (platform::sameFile(t, source)) {
            err = me + t + ": is the file being imported; nothing written\n";
            return 1;
        }
        struct stat ts {};
        if (::lstat(t.c_str(), &ts) == 0 && !cl.has("--force")) {
            err = me + t + ": exists (--force replaces it); nothing written\n";
            return 1;
        }
    }
    std::string report = importReport(source, data, plans, files);
    // Every file is written whole before any is put in place.
    std::vector<std::unique_ptr<platform::ReplacingFile>> written;
    auto fail = [&](const std::string& path, int code) {
        for (auto& f : written) f->abandon();
        err = me + path + ": " + writeFailure(code) + "; nothing written\n";
        return 1;
    };
    for (int p = 1; p <= pairs; ++p) {
        const auto& [d, l] = files[static_cast<std::size_t>(p - 1)];
        for (int which = 0; which < 2; ++which) {
            const std::string& path = which == 0 ? d : l;
            auto f = std::make_unique<platform::ReplacingFile>();
            if (!f->create(path)) return fail(path, f->error());
            if (which == 0)
                pairRecords(data, plans, p, [&](std::string_view line) { f->writeLine(line); });
            else
                for (const std::string& line : pairLabels(plans, p)) f->writeLine(line);
            if (f->error() != 0) return fail(path, f->error());
            written.push_back(std::move(f));
        }
    }
    if (cl.has("--report")) {
        auto f = std::make_unique<platform::ReplacingFile>();
        const std::string path = cl.value("--report", "");
        if (!f->create(path)) return fail(path, f->error());
        f->write(report);
        written.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < written.size(); ++i)
        if (!written[i]->commit()) {
            std::size_t pathIndex = i;
            for (std::size_t j = i + 1; j < written.size(); ++j) written[j]->abandon();
            err = me + targets[pathIndex] + ": " + writeFailure(written[i]->error()) + "\n";
            return 1;
        }
    out = report;
    return 0;
}

}  // namespace interchange
