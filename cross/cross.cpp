#include "cross/cross.h"

#include <string>

#include "cross/chart.h"
#include "cross/crosstab.h"
#include "cross/layout.h"
#include "survey/dialogue.h"
#include "survey/frame.h"
#include "survey/weighting.h"

namespace cross {
namespace {

// A variable that cannot be a table dimension gets one message: too wide a
// span, or else a negative code (Max starts at 0, so negative codes would
// bring in a code 0 that no case has).
bool rejectAxis(platform::Console& con, const Axis& axis, const std::string& name) {
    if (axis.tooWide()) {
        ShowSpanError(con, name);
        return true;
    }
    if (axis.negative) {
        showTableError(con, " ERROR !   Negative values in " + name + " ");
        return true;
    }
    return false;
}

// One analysis on the values the frame has read; returns once the user has
// seen the table, or the reason there is none, and pressed ENTER.
void analyse(survey::ModuleFrame& frame, const survey::Analysis& a, const survey::ModuleOutputs& out) {
    platform::Console& con = frame.console();
    const survey::ChosenVariable& row = a.vars[0];
    const survey::ChosenVariable& col = a.vars[1];

    // Codes above 20 are refused before anything else is asked.
    bool refused = false;
    if (row.above20) {
        ShowSpanError(con, row.name);
        refused = true;
    }
    if (col.above20) {
        ShowSpanError(con, col.name);
        refused = true;
    }
    if (refused) return;

    const OptionOrder options = askOptions(con);

    const Crosstab t = Crosstab::build(row.values, row.missing, col.values, col.missing, a.weights);
    const bool rowBad = rejectAxis(con, t.rows(), row.name);
    const bool colBad = rejectAxis(con, t.cols(), col.name);
    if (rowBad || colBad) return;
    if (t.valid() <= 0) {
        showTableError(con, " ERROR !   No valid cases in " + row.name + " by " + col.name + " ");
        return;
    }

    const TableHeading heading{frame.labels(), {row.name, row.ref.firstEntry}, {col.name, col.ref.firstEntry},
                               frame.dataFileName(), survey::weightNote(frame.weighting(), a, 60)};
    if (out.csv)
        survey::writeTable(*out.csv, frame, a, "crosstab of " + row.name + " by " + col.name,
                           crosstabRecords(t, heading));
    if (out.svg) out.svg->write(frame, groupedBarsSvg(t, heading, survey::chartSource(frame)));
    survey::beginResults(con);
    printTable(con, t, options, heading);
    survey::waitForEnter(con, survey::Question::ResultWait);
}

}  // namespace

int runCross(platform::Console& con, const survey::ModuleOutputs& out, std::string_view weight) {
    survey::ModuleFrame frame(con, survey::Module::Cross);
    frame.weightBy(weight);
    return frame.run([&frame, &out](survey::Analysis& a) { analyse(frame, a, out); });
}

}  // namespace cross
