// The analysis modules' --csv FILE: every table a run shows is appended to
// FILE as CSV records of one shape, for R, a spreadsheet or a notebook; and
// how a module's run takes it and --svg FILE from its arguments.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "platform/process/options.h"
#include "platform/terminal/console.h"
#include "survey/frame.h"
#include "survey/svg_charts.h"

namespace survey {

// Where a figure stands in its table. Codes and labels are code page 437
// text; an empty field leaves the column empty.
struct TableCell {
    std::string row, rowLabel, column, columnLabel;
};

// The record of one figure: the table with its variables (such as
// "crosstab of V1 by V2"), the cell, what the figure is, and its value.
common::CsvRecord tableRecord(std::string_view table, const TableCell& cell, std::string_view statistic, double value);

// The header line, written first to a file that was empty.
const std::vector<std::string>& tableColumns();

class CsvTables {
public:
    bool open(const std::string& path) { return out_.open(path, tableColumns()); }
    // Appends the records of one table; never to the data or labels file
    // the frame reads. A failure is kept for the end of the run.
    void write(const ModuleFrame& frame, const std::vector<common::CsvRecord>& records);
    bool failed() const { return out_.failed(); }
    // A table was not written because FILE is the data or labels file.
    bool refused() const { return refused_; }
    const std::string& error() const { return out_.error(); }
    const std::string& path() const { return out_.path(); }

private:
    common::CsvAppender out_;
    bool refused_ = false;
};

// Where a run's tables and charts go besides the screen; nullptr for an
// option not given.
struct ModuleOutputs {
    CsvTables* csv = nullptr;
    SvgCharts* svg = nullptr;
};

// What a module's body gets: the --csv and --svg outputs (nullptr without
// the option) and everything its command line gave.
struct ModuleRun {
    ModuleOutputs out;
    const platform::CommandLine& line;
};

// A module's command line: its own rows (after the shared ones, see
// module_options.h), and what they answer. answers appends to script the
// answers of the module's own questions when named (the frame's variables
// were given), ending with the key that leaves the module; without named
// its options are refused. False with a usage error in error.
struct ModuleCommand {
    Module module;
    platform::OptionTable own;
    std::function<bool(const platform::CommandLine& line, bool named, std::string& script, std::string& error)>
        answers;
};

// Runs a module's body under platform's program start. With its analysis
// named on the command line it asks nothing: the answers go to the
// dialogue, which writes only its result screens, to standard output; a
// refused answer ends the run with the message on standard error, status
// 1, and no --csv file left behind that the run made. Otherwise the answers
// given come first and the dialogue asks the rest. The --csv file is opened
// and the --svg file checked before the terminal is touched: a file that
// cannot be opened or created is status 1, told on standard error. A table
// or chart that could not be written is told on standard error when the
// module ends, with status 1; the screen never shows it.
int runModule(int argc, char** argv, const ModuleCommand& command,
              const std::function<int(platform::Console&, const ModuleRun&)>& body);

}  // namespace survey
