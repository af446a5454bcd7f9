#include "interchange/export.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "common/csv.h"
#include "interchange/cli.h"
#include "interchange/csv.h"
#include "interchange/formats.h"
#include "interchange/mapping.h"
#include "interchange/readstat_io.h"
#include "interchange/survey_pair.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/fileset.h"
#include "platform/files/replacement.h"
#include "platform/files/textfile.h"

namespace interchange {

namespace {

// Names that SPSS and Stata take: A-Z 0-9 _ with a letter first, not a
// reserved word, and no two alike (a labels file may hold one name in two
// runs, or a name no reader takes).
std::vector<std::string> exportNames(const std::vector<std::string>& names) {
    static const char* reserved[] = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"};
    std::vector<std::string> out = surveyNames(names);
    std::set<std::string> used;
    for (std::string& n : out) {
        bool clash = !(n[0] >= 'A' && n[0] <= 'Z');
        for (const char* r : reserved) clash = clash || n == r;
        if (clash) n = "V" + n;
        // Only a V put in front can meet a name that was there already.
        const std::string base = n;
        for (int k = 2; used.count(n) > 0; ++k) n = base + std::to_string(k);
        used.insert(n);
    }
    return out;
}

void writeCsv(const DataSet& data, platform::ReplacingFile& f) {
    std::string line;
    for (std::size_t k = 0; k < data.vars.size(); ++k) line += (k ? "," : "") + common::csvField(data.vars[k].name);
    f.writeLine(line);
    for (std::size_t row = 0; row < data.cases; ++row) {
        line.clear();
        for (std::size_t k = 0; k < data.vars.size(); ++k) {
            if (k) line += ',';
            double x = data.vars[k].values[row];
            if (!data.vars[k].isMissing(x)) appendNumberText(line, x);
        }
        f.writeLine(line);
    }
}

}  // namespace

namespace {

struct ExportOptions {
    std::string target, dataPath, labelsPath;
    Format format = Format::Unknown;
    bool force = false;
    std::map<std::string, std::vector<double>> missing;
};

const char* const kExportUsage = "Try 'px-export --help' for more information.\n";

// Each variable's missing codes sorted once, within what the format holds;
// false with the fault.
bool checkMissing(ExportOptions& o, std::string& why) {
    for (auto& [name, codes] : o.missing) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        // The system file's own limit, said before anything is read.
        if (o.format == Format::Sav && codes.size() > 3) {
            why = shownText(name) + " has " + std::to_string(codes.size()) +
                  " codes; a .sav file holds at most 3 missing values a variable";
            return false;
        }
    }
    return true;
}

// -1 to go on, else the exit status with what to print.
int parseExportLine(const std::vector<std::string>& args, ExportOptions& o, std::string& out, std::string& err) {
    static const platform::OptionTable options = {
        {"data", 0, "FILE", "the raw data file to read (default SURVEY.TXT)"},
        {"labels", 0, "FILE", "the labels file to read (default LABELS.TXT)"},
        {"missing", 0, "NAME=CODE,...", "codes that stand for missing values"},
        {"force", 0, nullptr, "replace an existing output file"},
    };
    platform::CommandLine cl;
    static const platform::ProgramAbout fallback{"px-export", "", "px-export [OPTION]... OUTPUT", ""};
    int rc = readOptions(fallback, options, args, cl, out, err);
    if (rc >= 0) return rc;
    const std::string me = "px-export: ";
    if (cl.operands.size() != 1) {
        err = me + (cl.operands.empty() ? "no output file named" : "one output file at a time") + "\n" + kExportUsage;
        return 2;
    }
    o.target = cl.operands[0];
    o.format = formatByExtension(o.target);
    if (o.format != Format::Sav && o.format != Format::Dta && o.format != Format::Csv) {
        err = me + o.target + ": the output's name must end in .sav, .dta or .csv\n" + kExportUsage;
        return 2;
    }
    std::string why;
    if (cl.has("missing") && (!parseMissing(cl.value("missing"), o.missing, why) || !checkMissing(o, why))) {
        err = me + "--missing: " + why + "\n" + kExportUsage;
        return 2;
    }
    o.dataPath = cl.value("data", "SURVEY.TXT");
    o.labelsPath = cl.value("labels", "LABELS.TXT");
    o.force = cl.has("force");
    return -1;
}

// What stops the export before anything is read; empty when nothing does.
std::string exportRefusal(const ExportOptions& o) {
    struct stat st {};
    for (const std::string& in : {o.dataPath, o.labelsPath})
        if (::stat(in.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return in + ": no such file";
    if (::lstat(o.target.c_str(), &st) == 0 && !o.force) return o.target + ": exists (--force replaces it); nothing written";
    if (platform::sameFile(o.target, o.dataPath) || platform::sameFile(o.target, o.labelsPath))
        return o.target + ": is a file being read; nothing written";
    return {};
}

// Names every reader of the format takes, each change said in notes.
void renameForReaders(DataSet& data, std::string& notes) {
    std::vector<std::string> names;
    for (const SourceVariable& v : data.vars) names.push_back(v.name);
    names = exportNames(names);
    for (std::size_t k = 0; k < names.size(); ++k) {
        SourceVariable& v = data.vars[k];
        if (names[k] == v.name) continue;
        notes += "px-export: variable " + std::to_string(k + 1) + " (" +
                 (v.name.empty() ? std::string("no name") : shownText(v.name)) + ") is written as " + names[k] + "\n";
        v.name = names[k];
    }
}

// Writes the file beside its target; false with the fault in why.
bool writeExport(const ExportOptions& o, const DataSet& data, platform::FileSet& set, std::string& why) {
    int code = 0;
    platform::ReplacingFile* f = set.add(o.target, code);
    if (!f) {
        why = writeFailure(code, o.target);
        return false;
    }
    if (o.format == Format::Csv) {
        writeCsv(data, *f);
        if (f->error() == 0) return true;
        why = writeFailure(f->error(), o.target);
        return false;
    }
    Progress progress("writing " + o.target);
    return writeStatFile(data, o.format, f->replacement().fd(), progress, why);
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    ExportOptions o;
    if (int rc = parseExportLine(args, o, out, err); rc >= 0) return rc;
    const std::string me = "px-export: ";
    if (std::string refusal = exportRefusal(o); !refusal.empty()) {
        err = me + refusal + "\n";
        return 1;
    }
    DataSet data;
    std::size_t shortRecords = 0;
    std::string why;
    {
        // Never one import's data with another's labels.
        platform::SetReading reading(o.dataPath);
        Progress progress("reading " + o.dataPath);
        if (!readSurveyPair(o.dataPath, o.labelsPath, o.missing, data, shortRecords, progress, why)) {
            err = me + why + "; nothing written\n";
            return 1;
        }
    }
    if (shortRecords > 0)
        err += me + o.dataPath + ": " + std::to_string(shortRecords) +
               " record(s) lack fields; their values are written as missing\n";
    if (o.format != Format::Csv) renameForReaders(data, err);
    platform::FileSet set(o.target);
    std::size_t failed = 0;
    bool written = writeExport(o, data, set, why);
    if (written) {
        int code = set.commit(failed);
        if (code != 0) why = writeFailure(code, o.target);
        written = code == 0;
    }
    if (!written) {
        set.abandon();
        err += me + o.target + ": " + why + "; nothing written\n";
        return 1;
    }
    out = o.target + ": " + std::to_string(data.cases) + " cases, " + std::to_string(data.vars.size()) +
          " variables\n";
    return 0;
}

}  // namespace interchange
