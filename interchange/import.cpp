#include "interchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "interchange/cli.h"
#include "interchange/csv.h"
#include "interchange/formats.h"
#include "interchange/readstat_io.h"
#include "interchange/survey_pair.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/fileset.h"
#include "platform/files/textfile.h"
#include "survey/labels.h"
#include "survey/module_options.h"

namespace interchange {

namespace {

// Padded by the characters a terminal shows, not by bytes.
std::string padded(std::string s, std::size_t w) {
    std::size_t shown = shownWidth(s);
    if (shown < w) s.append(w - shown, ' ');
    return s;
}

std::string head(int fd) {
    char buf[64];
    std::size_t got = 0;
    platform::readAllAt(fd, buf, sizeof buf, 0, got);
    return std::string(buf, got);
}

// Whether two names, existing or not, are one file.
bool samePath(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ea);
    auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), eb);
    return a == b || (!ea && !eb && pa == pb);
}

// The numeric variable the source weights its cases by.
bool isWeight(const DataSet& data, std::size_t i) {
    return !data.weight.empty() && data.vars[i].name == data.weight && !data.vars[i].isString;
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
    // Beside the name it comes from.
    p.changes.insert(p.changes.begin() + 1, note);
}

}  // namespace

namespace {

// The texts of an --order value: split at commas, "\\," standing for a
// comma inside a text and "\\\\" for a backslash.
std::vector<std::string> orderTexts(std::string_view list) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '\\' && i + 1 < list.size() && (list[i + 1] == ',' || list[i + 1] == '\\'))
            out.back() += list[++i];
        else if (list[i] == ',')
            out.emplace_back();
        else
            out.back() += list[i];
    }
    std::erase(out, std::string());
    return out;
}

}  // namespace

bool orderSyntax(const std::string& order, std::string& error) {
    std::size_t eq = order.find('=');
    if (eq == 0 || eq == std::string::npos || eq + 1 == order.size()) {
        error = "--order: '" + shownText(order) + "' is not NAME=TEXT,TEXT,...";
        return false;
    }
    return true;
}

bool applyOrders(DataSet& data, const std::vector<std::string>& orders, std::string& error) {
    const std::vector<std::string> survey = sourceSurveyNames(data);
    std::set<std::size_t> ordered;
    for (const std::string& order : orders) {
        if (!orderSyntax(order, error)) return false;
        const std::string name = order.substr(0, order.find('='));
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
        std::vector<std::string> texts = orderTexts(std::string_view(order).substr(name.size() + 1));
        std::set<std::string> stated;
        for (const std::string& t : texts)
            if (!stated.insert(t).second) {
                error = me + ": \"" + shownShort(t) + "\" is named twice";
                return false;
            }
        // A text left out of the order is most likely a typing error in it.
        std::set<std::string> missing(v.missingStrings.begin(), v.missingStrings.end());
        const std::vector<bool> used = v.textsHeld();
        for (std::size_t t = 0; t < v.texts.size(); ++t)
            if (used[t] && !v.texts[t].empty() && !missing.count(v.texts[t]) && !stated.count(v.texts[t])) {
                error = me + " holds \"" + shownShort(v.texts[t]) + "\", which the order does not name";
                return false;
            }
        v.order = std::move(texts);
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
        if (isWeight(data, i) && p.kind != Kind::Measurement) {
            // A weight is a number of cases, never a code: its labels go.
            SourceVariable plain = data.vars[i];
            plain.valueLabels.clear();
            p = planVariable(plain, data.kind);
            p.changes.push_back("value labels left out: the weight variable");
        }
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
    for (const VariablePlan& v : plans)
        if (isWeight(data, v.source) && v.kind == Kind::Measurement)
            r += "\nweight variable: " + v.name + " (use --weight " + v.name + ")\n";
    return r;
}

namespace {

struct ImportOptions {
    std::string source, dataPath, labelsPath, reportPath;
    bool report = false, force = false;
    std::vector<std::string> vars, orders;
};

// -1 to go on, else the exit status with what to print.
int parseImportLine(const std::vector<std::string>& args, ImportOptions& o, std::string& out, std::string& err) {
    static const platform::OptionTable options = {
        {"data", 0, "FILE", "the raw data file to write (default SURVEY.TXT)"},
        {"labels", 0, "FILE", "the labels file to write (default LABELS.TXT)"},
        {"vars", 0, "NAME,...", "only these variables, in this order"},
        {"order", 0, "NAME=TEXT,...", "code a text column's categories in this order"},
        {"report", 0, "FILE", "the report also into FILE"},
        {"force", 0, nullptr, "replace existing output files"},
    };
    platform::CommandLine cl;
    static const platform::ProgramAbout fallback{"px-import", "", "px-import FILE [OPTION]...", ""};
    int rc = readOptions(fallback, options, args, cl, out, err);
    if (rc >= 0) return rc;
    if (cl.operands.size() != 1) {
        err = std::string("px-import: ") + (cl.operands.empty() ? "no file to import" : "one file at a time") +
              "\nTry 'px-import --help' for more information.\n";
        return 2;
    }
    o.source = cl.operands[0];
    o.dataPath = cl.value("data", "SURVEY.TXT");
    o.labelsPath = cl.value("labels", "LABELS.TXT");
    o.report = cl.has("report");
    o.reportPath = cl.value("report");
    o.force = cl.has("force");
    o.vars = survey::commaItems(cl.value("vars"));
    std::erase(o.vars, std::string());
    o.orders = cl.values("order");
    std::string why;
    for (const std::string& order : o.orders)
        if (!orderSyntax(order, why)) {
            err = "px-import: " + why + "\nTry 'px-import --help' for more information.\n";
            return 2;
        }
    return -1;
}

struct ImportPlan {
    std::vector<VariablePlan> vars;
    std::vector<std::pair<std::string, std::string>> files;  // data and labels of each pair
    std::vector<std::string> targets;                        // every output, the report last
    std::string report;
};

// The source open once, by the readers' rule for links, and checked as
// opened: a FIFO or device put in its place is refused, never waited on.
class SourceFile {
public:
    ~SourceFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open(const std::string& path, std::string& why) {
        if (platform::refusalToOpen(path) != 0) {
            why = platform::hasCaseTwin(path) ? "ambiguous: two files differ only by case"
                                              : "a link into a shared folder that is not followed";
            return false;
        }
        fd_ = platform::openRegular(path.c_str(), O_RDONLY, st_);
        if (fd_ == -1) {
            why = errno == EACCES || errno == EPERM ? "permission denied"
                  : errno == ENOENT || errno == ENOTDIR ? "no such file"
                                                        : std::string("cannot be opened (") + std::strerror(errno) + ")";
            return false;
        }
        if (fd_ < 0) {
            fd_ = -1;
            why = "not a regular file";
            return false;
        }
        return true;
    }
    int fd() const { return fd_; }
    // The permission bits the outputs may have: none for others that the
    // source withholds from them.
    unsigned outputModeMask() const { return (st_.st_mode & 0077) | 0700; }

private:
    int fd_ = -1;
    struct stat st_ {};
};

bool readSource(const std::string& source, const SourceFile& file, DataSet& data, std::string& why) {
    Format format = sourceFormat(source, head(file.fd()), why);
    if (format == Format::Unknown) return false;
    Progress progress("reading " + source);
    bool read = format == Format::Csv ? readCsvFile(source, data, progress, why, file.fd())
                                      : readStatFile(source, format, data, progress, why, file.fd());
    if (read && data.vars.empty()) {
        why = "no variables";
        return false;
    }
    return read;
}

// The mapping decides: the variables' plans, the files they go to, and the
// outputs that must not be the source or one another. why names the file
// at fault first.
bool planOutputs(const ImportOptions& o, const DataSet& data, ImportPlan& plan, std::string& why) {
    int pairs = 0;
    if (!planImport(data, o.vars, plan.vars, pairs, why)) {
        why = o.source + ": " + why;
        return false;
    }
    for (int p = 1; p <= pairs; ++p)
        plan.files.emplace_back(pairs == 1 ? o.dataPath : pairFileName(o.dataPath, p),
                                pairs == 1 ? o.labelsPath : pairFileName(o.labelsPath, p));
    for (const auto& [d, l] : plan.files) {
        plan.targets.push_back(d);
        plan.targets.push_back(l);
    }
    if (o.report) plan.targets.push_back(o.reportPath);
    for (std::size_t i = 0; i < plan.targets.size(); ++i) {
        const std::string& t = plan.targets[i];
        for (std::size_t j = 0; j < i; ++j)
            if (samePath(plan.targets[j], t)) {
                why = t + ": named for two outputs";
                return false;
            }
        if (platform::sameFile(t, o.source)) {
            why = t + ": is the file being imported";
            return false;
        }
    }
    plan.report = importReport(o.source, data, plan.vars, plan.files);
    return true;
}

// Asked under the set's lock, so that of two runs at once only the first
// finds the outputs missing.
bool checkExisting(const ImportOptions& o, const ImportPlan& plan, std::string& why) {
    if (o.force) return true;
    for (const std::string& t : plan.targets) {
        struct stat ts {};
        if (::lstat(t.c_str(), &ts) == 0) {
            why = t + ": exists (--force replaces it)";
            return false;
        }
    }
    return true;
}

// The writers write beside the targets; 0, or the old error code with the
// target that failed.
int writeOutputs(const DataSet& data, const ImportPlan& plan, unsigned modeMask, platform::FileSet& set,
                 std::size_t& failed) {
    int code = 0;
    for (failed = 0; failed < plan.targets.size(); ++failed) {
        platform::ReplacingFile* f = set.add(plan.targets[failed], code);
        if (!f) return code;
        // What the source keeps from others, its survey files keep too.
        if (!f->replacement().limitMode(modeMask)) return platform::doserr::kAccessDenied;
        const int pair = static_cast<int>(failed / 2) + 1;
        if (failed / 2 >= plan.files.size())
            f->write(plan.report);
        else if (failed % 2 == 0)
            pairRecords(data, plan.vars, pair, [&](std::string_view line) { f->writeLine(line); });
        else
            for (const std::string& line : pairLabels(plan.vars, pair)) f->writeLine(line);
        if (f->error() != 0) return f->error();
    }
    return 0;
}

}  // namespace

int runImport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    ImportOptions o;
    if (int rc = parseImportLine(args, o, out, err); rc >= 0) return rc;
    const std::string me = "px-import: ";
    const std::string& source = o.source;
    std::string why;
    SourceFile file;
    if (!file.open(source, why)) {
        err = me + source + ": " + why + "\n";
        return 1;
    }
    DataSet data;
    if (!readSource(source, file, data, why) || !applyOrders(data, o.orders, why)) {
        err = me + source + ": " + why + "; nothing written\n";
        return 1;
    }
    ImportPlan plan;
    if (!planOutputs(o, data, plan, why)) {
        err = me + why + "; nothing written\n";
        return 1;
    }
    // One set, keyed by the first data file: all of it is put in place or none.
    platform::FileSet set(plan.targets.front());
    if (!checkExisting(o, plan, why)) {
        err = me + why + "; nothing written\n";
        return 1;
    }
    std::size_t failed = 0;
    int code = writeOutputs(data, plan, file.outputModeMask(), set, failed);
    if (code == 0) code = set.commit(failed);
    if (code != 0) {
        set.abandon();
        err = me + plan.targets[failed] + ": " + writeFailure(code, plan.targets[failed]) + "; nothing written\n";
        return 1;
    }
    out = plan.report;
    return 0;
}

}  // namespace interchange
