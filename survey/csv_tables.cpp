#include "survey/csv_tables.h"

#include <cstdio>
#include <string>

#include "platform/process/about.h"
#include "platform/process/program.h"
#include "survey/frame.h"
#include "survey/module_options.h"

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
    if (out_.isFile(frame.dataPath()) || out_.isFile(frame.labelsPath())) {
        // Appending would change the survey being read.
        refused_ = true;
        return;
    }
    out_.append(records);
}

int runModule(int argc, char** argv, const platform::OptionTable& own,
              const std::function<int(platform::Console&, const ModuleRun&)>& body) {
    platform::CommandLine line;
    int status = platform::startProgram(argc, argv, moduleOptions(own), line);
    if (status >= 0) return status;
    const char* name = platform::programAbout() ? platform::programAbout()->name : "px";
    const bool wantCsv = line.has("csv");
    const std::string csvPath = line.value("csv");
    const bool wantSvg = line.has("svg");
    CsvTables csv;
    if (wantCsv && !csv.open(csvPath)) {
        std::fprintf(stderr, "%s: %s: %s\n", name, csvPath.c_str(), csv.error().c_str());
        return 1;
    }
    SvgCharts svg(line.value("svg"));
    std::string why;
    if (wantSvg && !svg.check(why)) {
        std::fprintf(stderr, "%s: %s: %s\n", name, line.value("svg").c_str(), why.c_str());
        return 1;
    }
    status = platform::runOnConsole([&](platform::Console& con) {
        return body(con, ModuleRun{wantCsv ? &csv : nullptr, line, wantSvg ? &svg : nullptr});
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
