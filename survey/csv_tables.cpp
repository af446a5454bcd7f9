/*
 * Runs a module from its command line to its exit status, and turns its results into rows of a CSV
 * table. runModule reads the options, opens the table file and checks the chart target before the
 * body starts, then hands the body pointers to both outputs. Failures while writing do not stop
 * the body: they are remembered in the outputs and become messages and a status once it has
 * returned.
 */
#include "survey/csv_tables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/process/about.h"
#include "platform/process/program.h"
#include "survey/frame.h"
#include "survey/module_options.h"

namespace survey {

// The order here must match the order in which tableRecord adds its fields, since nothing else
// ties a value to its column.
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

// The paths come from the frame, so the test is made at each write and not when the file is
// opened. The caller gets no result; runModule asks refused() at the end.
void CsvTables::write(const ModuleFrame& frame, const std::vector<common::CsvRecord>& records) {
    if (out_.isFile(frame.dataPath()) || out_.isFile(frame.labelsPath())) {
        // Appending would change the survey being read.
        refused_ = true;
        return;
    }
    out_.append(records);
}

namespace {

// Reads what the command line answers; -1 to go on, else the status of a
// usage error, told.
int readAnswers(const ModuleCommand& command, const platform::CommandLine& line, std::string& script, bool& named) {
    const platform::ProgramAbout* about = platform::programAbout();
    std::string error;
    FrameAnswers frame;
    if (!line.operands.empty()) {
        error = "unexpected argument '" + line.operands[0] + "' (--data FILE names the raw data file)";
    } else if (frameAnswers(line, command.module, frame, error) &&
               (!command.answers || command.answers(line, frame.named, frame.script, error))) {
        // Reached only when both readers succeed, so after an error the caller's script and named
        // keep their values.
        script = frame.script;
        named = frame.named;
        return -1;
    }
    if (about) std::fputs(platform::usageError(*about, error).c_str(), stderr);
    return 2;
}

}  // namespace

int runModule(int argc, char** argv, const ModuleCommand& command,
              const std::function<int(platform::Console&, const ModuleRun&)>& body) {
    platform::CommandLine line;
    int status = platform::startProgram(argc, argv, moduleOptions(command.module, command.own), line);
    // A negative status means go on; zero or more means the program is already done, and this is
    // its exit status.
    if (status >= 0) return status;
    std::string script;
    bool named = false;
    if ((status = readAnswers(command, line, script, named)) >= 0) return status;
    const char* name = platform::programAbout() ? platform::programAbout()->name : "px";
    const bool wantCsv = line.has("csv");
    const std::string csvPath = line.value("csv");
    struct stat before {};
    // Must come before csv.open, which may create the file: afterwards a new file could not be
    // told from an old empty one. lstat looks at a link itself, so even a dangling link counts as
    // existing.
    const bool csvExisted = wantCsv && ::lstat(csvPath.c_str(), &before) == 0;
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
    auto run = [&](platform::Console& con) {
        // A null pointer tells the body that the option was not given. Both objects are locals of
        // runModule, so the pointers must not be kept after the body returns.
        return body(con, ModuleRun{{wantCsv ? &csv : nullptr, wantSvg ? &svg : nullptr}, line});
    };
    if (named) {
        status = platform::runAnswered(script, run);
    } else {
        status = platform::runOnConsole([&](platform::Console& con) {
            // The answers already given are queued before the body asks its first question.
            con.answerAhead(script);
            return run(con);
        });
    }
    // A named analysis that failed, or a table file that could not be
    // written, leaves nothing behind: not even the empty file the option made.
    const bool csvFailed = wantCsv && (csv.failed() || csv.refused());
    struct stat after {};
    // Only a regular file of size 0 that was absent before the run is removed; one that has
    // received rows stays.
    if (((named && status != 0) || csvFailed) && wantCsv && !csvExisted && ::lstat(csvPath.c_str(), &after) == 0 &&
        S_ISREG(after.st_mode) && after.st_size == 0)
        ::unlink(csvPath.c_str());
    if (csvFailed) {
        std::fprintf(stderr, "%s: %s: %s\n", name, csvPath.c_str(),
                     csv.refused() ? "is a file the module reads; no table was written to it" : csv.error().c_str());
        // A status the body has already set is kept; only a success is turned into 1.
        if (status == 0) status = 1;
    }
    for (const std::string& failure : svg.failures()) {
        std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace survey
