#include "interchange/export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
    std::string weight;  // --weight NAME: the survey name, upper case
    Format format = Format::Unknown;
    int dtaVersion = kDtaUtf8Version;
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
        {"dta-version", 0, "N", "118 (UTF-8, the default) or 115 (Stata 11/12)"},
        {"force", 0, nullptr, "replace an existing output file"},
        {"weight", 0, "NAME", "mark variable NAME as the case weight of a .sav file"},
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
    const std::string version = cl.value("dta-version", std::to_string(kDtaUtf8Version));
    o.dtaVersion = version == std::to_string(kDtaLatin1Version) ? kDtaLatin1Version
                   : version == std::to_string(kDtaUtf8Version) ? kDtaUtf8Version
                                                                  : 0;
    if (o.dtaVersion == 0) {
        err = me + "--dta-version: '" + shownText(version) + "' is neither 118 nor 115\n" + kExportUsage;
        return 2;
    }
    o.dataPath = cl.value("data", "SURVEY.TXT");
    o.labelsPath = cl.value("labels", "LABELS.TXT");
    o.force = cl.has("force");
    o.weight = platform::upperAscii(cl.value("weight"));
    if (cl.has("weight") && o.format != Format::Sav) {
        err = me + "--weight: only a .sav file names a weight variable\n" + kExportUsage;
        return 2;
    }
    return -1;
}

// Where in data the variable --weight names stands (the last of that name;
// data.vars.size() without --weight); false with the fault.
bool weightIndex(const ExportOptions& o, const DataSet& data, std::size_t& at, std::string& why) {
    at = data.vars.size();
    if (o.weight.empty()) return true;
    for (std::size_t k = 0; k < data.vars.size(); ++k)
        if (data.vars[k].name == o.weight) at = k;
    if (at < data.vars.size()) return true;
    why = "--weight: no variable " + shownText(o.weight) + " in " + o.labelsPath;
    return false;
}

// What stops the export before anything is read; empty when nothing does.
std::string exportRefusal(const ExportOptions& o) {
    struct stat st {};
    for (const std::string& in : {o.dataPath, o.labelsPath}) {
        // A folder the user may not enter hides its files: that is said.
        if (::stat(in.c_str(), &st) != 0) return in + (errno == EACCES ? ": permission denied" : ": no such file");
        if (!S_ISREG(st.st_mode)) return in + ": no such file";
    }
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

// The value labels of a variable without --missing codes were placed as
// at the modules' default answer, which takes 0 as missing: so does the
// file, or its readers would see a level 0 the survey never shows. Returns
// the line that names the variables whose cases hold 0.
std::string declareZeroMissing(DataSet& data, const std::map<std::string, std::vector<double>>& missing) {
    std::string held;
    for (SourceVariable& v : data.vars) {
        if (v.valueLabels.empty() || missing.count(v.name) || !v.missing.empty()) continue;
        v.missing.push_back({0, 0});
        if (std::find(v.values.begin(), v.values.end(), 0.0) != v.values.end())
            held += (held.empty() ? "" : ", ") + shownText(v.name);
    }
    if (held.empty()) return held;
    return "0 declared missing, as at the modules' default answer, in " + held + "\n";
}

// Writes the file beside its target; false with the fault in why, and
// what a Stata 11/12 file could not hold in notes.
bool writeExport(const ExportOptions& o, const DataSet& data, platform::FileSet& set, std::string& why,
                 std::string& notes) {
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
    int lost = 0;
    if (!writeStatFile(data, o.format, o.dtaVersion, f->replacement().fd(), progress, why, lost)) return false;
    if (lost > 0)
        notes += "px-export: " + o.target + ": " + std::to_string(lost) +
                 " label character(s) written as ?: a Stata 11/12 file has no form for them\n";
    return true;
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
    std::string zeros = o.format == Format::Csv ? std::string() : declareZeroMissing(data, o.missing);
    if (shortRecords > 0)
        err += me + o.dataPath + ": " + std::to_string(shortRecords) +
               " record(s) lack fields; their values are written as missing\n";
    std::size_t weightAt = 0;
    if (!weightIndex(o, data, weightAt, why)) {
        err = me + why + "; nothing written\n";
        return 1;
    }
    if (o.format != Format::Csv) renameForReaders(data, err);
    // The weight goes by the name the file gives it.
    if (weightAt < data.vars.size()) data.weight = data.vars[weightAt].name;
    platform::FileSet set(o.target);
    std::size_t failed = 0;
    std::string notes;
    bool written = writeExport(o, data, set, why, notes);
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
    err += notes;
    out = o.target + ": " + std::to_string(data.cases) + " cases, " + std::to_string(data.vars.size()) +
          " variables\n" + zeros;
    return 0;
}

}  // namespace interchange
