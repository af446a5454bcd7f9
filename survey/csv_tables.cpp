#include "survey/csv_tables.h"

#include <cstdio>
#include <string>

#include "platform/about.h"
#include "platform/dosname.h"
#include "survey/frame.h"

namespace survey {

const std::vector<std::string>& tableColumns() {
    static const std::vector<std::string> columns = {"table",        "row",       "row_label", "column",
                                                     "column_label", "statistic", "value"};
    return columns;
}

common::CsvRecord tableRecord(std::string_view table, const TableCell& cell, std::string_view statistic,
                              double value) {
    common::CsvRecord r;
    r.text(table).text(cell.row).text(cell.rowLabel).text(cell.column).text(cell.columnLabel).text(statistic);
    r.number(value);
    return r;
}

void CsvTables::write(const ModuleFrame& frame, const std::vector<common::CsvRecord>& records) {
    if (platform::sameFile(out_.path(), frame.dataPath()) || platform::sameFile(out_.path(), frame.labelsPath())) {
        // Appending would change the survey being read.
        refused_ = true;
        return;
    }
    out_.append(records);
}

namespace {

// The file name after an option that takes one, or a usage error.
bool optionFile(int argc, char** argv, int& i, const char* name, std::string& file) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: option '%s' needs a file name\nTry '%s --help' for more information.\n", name,
                     argv[i], name);
        return false;
    }
    file = argv[++i];
    return true;
}

}  // namespace

int runModule(int argc, char** argv, const ModuleBody& body) {
    const char* name = platform::programAbout() ? platform::programAbout()->name : "px";
    std::string csvPath, svgPath;
    bool wantCsv = false, wantSvg = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --help, --version and unknown options are runProgram's to answer.
        if (a == "--") break;
        if (a.rfind("--", 0) == 0 && a != "--csv" && a != "--svg")
            return platform::runProgram(argc, argv,
                                        [](platform::Console&, const std::vector<std::string>&) { return 0; });
        if (a == "--csv" || a == "--svg") {
            const bool csvOption = a == "--csv";
            if (!optionFile(argc, argv, i, name, csvOption ? csvPath : svgPath)) return 2;
            (csvOption ? wantCsv : wantSvg) = true;
        }
    }
    CsvTables csv;
    if (wantCsv && !csv.open(csvPath)) {
        std::fprintf(stderr, "%s: %s: %s\n", name, csvPath.c_str(), csv.error().c_str());
        return 1;
    }
    SvgCharts svg(svgPath);
    std::string why;
    if (wantSvg && !svg.check(why)) {
        std::fprintf(stderr, "%s: %s: %s\n", name, svgPath.c_str(), why.c_str());
        return 1;
    }
    // runProgram takes a plain function: the body and the files reach it here.
    static const ModuleBody* runBody;
    static ModuleOutputs runOutputs;
    runBody = &body;
    runOutputs = {wantCsv ? &csv : nullptr, wantSvg ? &svg : nullptr};
    int status = platform::runProgram(argc, argv, [](platform::Console& con, const std::vector<std::string>&) {
        return (*runBody)(con, runOutputs);
    });
    if (wantCsv && (csv.failed() || csv.refused())) {
        std::fprintf(stderr, "%s: %s: %s\n", name, csvPath.c_str(),
                     csv.refused() ? "is a file the module reads; no table was written to it" : csv.error().c_str());
        if (status == 0) status = 1;
    }
    for (const std::string& failure : svg.failures()) {
        std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace survey
