// PLOT and HISTogram: the grid and the classes come from worksheet/edit,
// r from the correlation of worksheet/math; this file asks and writes.
#include <string>
#include <vector>

#include "worksheet/charts/histogram.h"
#include "worksheet/charts/plotgrid.h"
#include "worksheet/column_values.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/math/correlation.h"
#include "worksheet/messages.h"
#include "worksheet/session.h"

namespace worksheet {
namespace {

// Each piece brings its own colour, and the line is ended only after its last piece.
void writeLines(Session& s, const std::vector<charts::Line>& lines) {
    for (const charts::Line& line : lines) {
        for (const charts::Piece& piece : line) s.out.write(piece.colour, piece.text);
        s.out.line();
    }
}

}  // namespace

// The first column named runs up the page and the second across. Faults of the grid are dealt with
// before the correlation is asked for, and nothing is drawn until r is known to exist.
void cmdPlot(Session& s, const CommandRow&) {
    const int cx = static_cast<int>(s.cmd.column(0));
    const int cy = static_cast<int>(s.cmd.column(1));
    const std::vector<double> x = valuesOf(s.ws[cx]);
    const std::vector<double> y = valuesOf(s.ws[cy]);
    charts::PlotGrid grid = charts::plotGrid(x, y);
    if (grid.fault == Fault::lengthsNotEqual) return s.lengthsNotEqual();
    // Identical values get their own report here, with a bell between the screen lines, and the
    // error flag is set by hand.
    if (grid.fault == Fault::identicalValues) {
        s.out.screenLine();
        s.con.bell();
        s.out.screenLine(faultMessage(grid.fault));
        s.flags.error = true;
        return;
    }
    // What can remain is a column too wide to scale; it has to stop here, as plotLines does not
    // check the fault.
    if (s.refused(grid.fault)) return;
    const math::Correlation c = math::correlate(x, y);
    // Sums beyond the range of a real leave r undefined: nothing is drawn.
    if (!c.rDefined) return s.refuse(Fault::valuesTooLarge);
    const double r = c.r;
    writeLines(s, charts::plotLines(grid, {cx, s.ws[cx].nameKey()}, {cy, s.ws[cy].nameKey()}, r));
}

void cmdHistogram(Session& s, const CommandRow&) {
    const int cx = static_cast<int>(s.cmd.column(0));
    const std::vector<double> x = valuesOf(s.ws[cx]);
    charts::DefaultClasses d = charts::defaultClasses(x);
    // An empty column is reported by its number, so it is taken out before the general refusal.
    if (d.fault == Fault::noData) return s.noDataIn(cx);
    if (s.refused(d.fault)) return;
    charts::Classes classes = d.classes;
    s.out.screenLine();
    s.out.screen("Choose first mid-point,interval (y/n?)  ");
    const std::string answer = s.readLine(kCommandLineMax);
    // Only the first letter counts, and an empty line means no, which keeps the default classes.
    if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) {
        s.out.screen("First mid-point ? ");
        const std::string midpoint = s.readLine(kCommandLineMax);
        s.out.screen("    Interval ?  ");
        const std::string interval = s.readLine(kCommandLineMax);
        // The defaults go in as well, because an unusable answer falls back on them.
        classes = charts::answeredClasses(classes, midpoint, interval);
        s.out.line();
    }
    // Counting and layout get the same classes, so each count stands beside its own midpoint.
    writeLines(s, charts::histogramLines(cx, s.ws[cx].shownName(), classes, charts::countClasses(x, classes)));
}

}  // namespace worksheet
