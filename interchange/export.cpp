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
#include "platform/dosname.h"
#include "platform/fdio.h"
#include "platform/replacement.h"
#include "platform/textfile.h"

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

}  // namespace

int runExport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    static const std::vector<OptionHelp> help = {
        {"--data FILE", "the raw data file to read (default SURVEY.TXT)"},
        {"--labels FILE", "the labels file to read (default LABELS.TXT)"},
        {"--missing NAME=CODE,...", "codes that stand for missing values"},
        {"--dta-version N", "118 (UTF-8, the default) or 115 (Stata 11/12)"},
        {"--force", "replace an existing output file"},
    };
    CommandLine cl;
    const platform::ProgramAbout* about = platform::programAbout();
    static const platform::ProgramAbout fallback{"px-export", "", "px-export [OPTION]... OUTPUT", "",
                                                 "--data --labels --missing --dta-version --force"};
    int rc = parseCommandLine(about ? *about : fallback, args, {"--data", "--labels", "--missing", "--dta-version"}, {"--force"}, help,
                              cl, out, err);
    if (rc >= 0) return rc;
    const std::string me = "px-export: ";
    const std::string usage = "Try 'px-export --help' for more information.\n";
    if (cl.operands.size() != 1) {
        err = me + (cl.operands.empty() ? "no output file named" : "one output file at a time") + "\n" + usage;
        return 2;
    }
    const std::string target = cl.operands[0];
    Format format = formatByExtension(target);
    if (format != Format::Sav && format != Format::Dta && format != Format::Csv) {
        err = me + target + ": the output's name must end in .sav, .dta or .csv\n" + usage;
        return 2;
    }
    const std::string version = cl.value("--dta-version", std::to_string(kDtaUtf8Version));
    const int dtaVersion = version == std::to_string(kDtaLatin1Version) ? kDtaLatin1Version
                           : version == std::to_string(kDtaUtf8Version) ? kDtaUtf8Version
                                                                          : 0;
    if (dtaVersion == 0) {
        err = me + "--dta-version: '" + shownText(version) + "' is neither 118 nor 115\n" + usage;
        return 2;
    }
    std::map<std::string, std::vector<double>> missing;
    std::string why;
    if (cl.has("--missing") && !parseMissing(cl.value("--missing", ""), missing, why)) {
        err = me + "--missing: " + why + "\n" + usage;
        return 2;
    }
    for (auto& [name, codes] : missing) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        // The system file's own limit, said before anything is read.
        if (format == Format::Sav && codes.size() > 3) {
            err = me + "--missing: " + shownText(name) + " has " + std::to_string(codes.size()) +
                  " codes; a .sav file holds at most 3 missing values a variable\n" + usage;
            return 2;
        }
    }
    const std::string dataPath = cl.value("--data", "SURVEY.TXT"), labelsPath = cl.value("--labels", "LABELS.TXT");
    struct stat st {};
    for (const std::string& in : {dataPath, labelsPath})
        if (::stat(in.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            err = me + in + ": no such file\n";
            return 1;
        }
    if (::lstat(target.c_str(), &st) == 0 && !cl.has("--force")) {
        err = me + target + ": exists (--force replaces it); nothing written\n";
        return 1;
    }
    if (platform::sameFile(target, dataPath) || platform::sameFile(target, labelsPath)) {
        err = me + target + ": is a file being read; nothing written\n";
        return 1;
    }
    DataSet data;
    std::size_t shortRecords = 0;
    Progress reading("reading " + dataPath);
    if (!readSurveyPair(dataPath, labelsPath, missing, data, shortRecords, reading, why)) {
        err = me + why + "; nothing written\n";
        return 1;
    }
    std::string zeros = format == Format::Csv ? std::string() : declareZeroMissing(data, missing);
    if (shortRecords > 0)
        err += me + dataPath + ": " + std::to_string(shortRecords) +
               " record(s) lack fields; their values are written as missing\n";
    Progress progress("writing " + target);
    if (format == Format::Csv) {
        platform::ReplacingFile f;
        if (!f.create(target)) {
            err += me + target + ": " + writeFailure(f.error()) + "; nothing written\n";
            return 1;
        }
        writeCsv(data, f);
        if (!f.commit()) {
            err += me + target + ": " + writeFailure(f.error()) + "; nothing written\n";
            return 1;
        }
    } else {
        std::vector<std::string> names;
        for (const SourceVariable& v : data.vars) names.push_back(v.name);
        names = exportNames(names);
        for (std::size_t k = 0; k < names.size(); ++k) {
            SourceVariable& v = data.vars[k];
            if (names[k] == v.name) continue;
            err += me + "variable " + std::to_string(k + 1) + " (" +
                   (v.name.empty() ? std::string("no name") : shownText(v.name)) + ") is written as " + names[k] + "\n";
            v.name = names[k];
        }
        platform::Replacement f;
        int code = f.begin(target);
        if (code != 0) {
            err += me + target + ": " + writeFailure(code) + "; nothing written\n";
            return 1;
        }
        int lost = 0;
        if (!writeStatFile(data, format, dtaVersion, f.fd(), progress, why, lost)) {
            f.abandon();
            err += me + target + ": " + why + "; nothing written\n";
            return 1;
        }
        code = f.commit();
        if (code != 0) {
            err += me + target + ": " + writeFailure(code) + "; nothing written\n";
            return 1;
        }
        if (lost > 0)
            err += me + target + ": " + std::to_string(lost) +
                    " label character(s) written as ?: a Stata 11/12 file has no form for them\n";
    }
    out = target + ": " + std::to_string(data.cases) + " cases, " + std::to_string(data.vars.size()) +
          " variables\n" + zeros;
    return 0;
}

}  // namespace interchange
