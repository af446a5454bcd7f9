// The generation, edit and row commands: each checks its arguments, asks
// the pure routines of worksheet/edit for the new columns, and stores them.
// A refused command writes its message and leaves the worksheet as it was.
#include <memory>
#include <string>
#include <vector>

#include "common/format.h"
#include "worksheet/column_values.h"
#include "worksheet/commands.h"
#include "worksheet/edit/columns.h"
#include "worksheet/edit/generate.h"
#include "worksheet/edit/select.h"
#include "worksheet/handlers.h"
#include "worksheet/math/rowstats.h"
#include "worksheet/messages.h"
#include "worksheet/session.h"

namespace worksheet {
namespace {

// RDEScribe's lines: two empty lines, Count .. Standard dev'n [sample], an
// empty line.
std::vector<std::string> describeRowLines(const math::RowSummary& s) {
    using common::fixed;
    // The labels are padded by hand so the figures line up: 18 characters before the first six, 24
    // before the two deviations, which also show four decimals instead of two.
    return {
        "",
        "",
        "Count             " + common::integer(static_cast<long long>(s.count), 8),
        "Minimum           " + fixed(s.minimum, 8, 2),
        "Maximum           " + fixed(s.maximum, 8, 2),
        "Sum is            " + fixed(s.sum, 8, 2),
        "Mean              " + fixed(s.mean, 8, 2),
        "Median            " + fixed(s.median, 8, 2),
        "Standard dev'n [pop]    " + fixed(s.popSd, 8, 4),
        "Standard dev'n [sample] " + fixed(s.sampleSd, 8, 4),
        "",
    };
}


// The row limit as an unsigned size, handed to the edit routines so that they cap or refuse a
// length before anything is stored.
constexpr auto kRows = static_cast<std::size_t>(MaxRows);

// Cells 0..n, so the count keeps its display-decimals code.
void copyColumn(const Column& from, Column& to) {
    // A column of 3 values gives 4 cells, the count cell and the rows 1 to 3. They are gathered in
    // a vector of their own before the target is assigned, so source and target may be the same
    // column.
    const auto n = static_cast<std::size_t>(from.count());
    std::vector<double> cells(n + 1);
    for (std::size_t i = 0; i <= n; ++i) cells[i] = from.cell(static_cast<std::int64_t>(i));
    to.assignCells(std::move(cells));
}

// The k-th column named in the command, counted from 0. Callers test listed() first, so that k is
// there to be read.
int column(const Session& s, std::size_t k) { return static_cast<int>(s.cmd.column(k)); }
std::size_t listed(const Session& s) { return s.cmd.columns.size(); }

// Resets the names as well as the cells. The single blank is the form the charts take for an
// unnamed column.
void erase(Column& c) {
    c.clearCells();
    c.setNames(" ", std::string(kNameWidth, ' '));
}

// Two columns copy one into the other; with three, blockCopyPlan turns them into a list of
// single-column moves. The data check here looks at the first source column alone.
void copyCommand(Session& s) {
    if (listed(s) < 2) return s.noDestination();
    const Column& source = s.ws[column(s, 0)];
    if (!source.holdsData()) return s.noDataIn(column(s, 0));
    if (listed(s) == 2) return copyColumn(source, s.ws[column(s, 1)]);
    edit::BlockCopy plan = edit::blockCopyPlan(column(s, 0), column(s, 1), column(s, 2));
    // This fault is written out here instead of through refused(), so the error flag has to be set
    // by hand. Other faults of the plan take the usual way below.
    if (plan.fault == Fault::notEnoughRoom) {
        s.out.bell();
        s.out.line();
        s.out.line(faultMessage(plan.fault));
        s.flags.error = true;
        return;
    }
    if (s.refused(plan.fault)) return;
    // The moves run in the order the plan gives them, and each reads the worksheet as the earlier
    // moves left it. With overlapping blocks another order could copy cells that were already
    // overwritten.
    for (auto [from, to] : plan.moves) copyColumn(s.ws[from], s.ws[to]);
}

// With the range flag the first two columns are the ends of a span: for a span of 3 to 7, five
// columns are cleared. Without the flag just the columns named are cleared.
void eraseCommand(Session& s) {
    if (listed(s) == 0) return s.noDestination();
    if (s.cmd.range && listed(s) >= 2) {
        edit::ColumnSpan span = edit::columnSpan(column(s, 0), column(s, 1));
        if (s.refused(span.fault)) return;
        for (int c = span.first; c <= span.last; ++c) erase(s.ws[c]);
        return;
    }
    for (long long c : s.cmd.columns) erase(s.ws[static_cast<int>(c)]);
}

// Fills one column or a span with random values. The first value of the command sets how many are
// drawn, up to kRows.
void randomCommand(Session& s, bool uniform) {
    const double value1 = s.cmd.value(0);
    edit::DrawCount draws = uniform ? edit::uniformDrawCount(value1, kRows)
                                    : edit::integerDrawCount(value1, kRows);
    // The warning comes before the column checks, so it also appears when the command is then
    // refused.
    if (draws.reduced) {
        s.out.bell();
        s.out.line();
        s.out.line(rowsReducedWarning());
    }
    if (listed(s) == 0) return s.noDestination();
    if (s.refused(draws.fault)) return;
    const int first = column(s, 0);
    // A single column is passed as both ends, so one loop serves both forms.
    edit::ColumnSpan span = edit::columnSpan(first, listed(s) > 1 ? column(s, 1) : first);
    if (s.refused(span.fault)) return;
    // The limits are compared by their whole parts: 5.9 to 5.2 passes because both give 5, while 6
    // to 5 is refused. This must stay ahead of the loop, so that a refusal leaves the columns
    // untouched.
    if (!uniform && math::wholePart(s.cmd.value(2)) < math::wholePart(s.cmd.value(1)))
        return s.refuse(Fault::emptyRange);
    // Each column makes its own draws from the session's generator; the first column is not
    // repeated across the span.
    for (int c = span.first; c <= span.last; ++c) {
        if (uniform)
            storeValues(s.ws[c], edit::uniformColumn(s.random, draws.count));
        else
            storeValues(s.ws[c], edit::integerColumn(s.random, draws.count, s.cmd.value(1), s.cmd.value(2)).values);
    }
}

// refused() writes the message for a fault and returns true, in which case the target column is
// left alone.
void storeResult(Session& s, int c, const edit::ColumnResult& result) {
    if (!s.refused(result.fault)) storeValues(s.ws[c], result.values);
}

// The two-or-four-column selections: x [y] into a [b].
void selection(Session& s, edit::Selection (*select)(double, double, edit::Values, std::optional<edit::Values>)) {
    if (s.refused(edit::checkSelectionColumns(listed(s)))) return;
    const bool four = listed(s) == 4;
    // x and y are vectors of their own, not views of the worksheet, so a result may be stored over
    // the column it was picked from.
    const std::vector<double> x = valuesOf(s.ws[column(s, 0)]);
    std::vector<double> y;
    if (four) y = valuesOf(s.ws[column(s, 1)]);
    std::optional<edit::Values> partner;
    if (four) partner = edit::Values(y);
    edit::Selection out = select(s.cmd.value(0), s.cmd.value(1), x, partner);
    // Unequal lengths of x and y have a message of their own; other faults are reported with the
    // number of the first column.
    if (out.fault == Fault::lengthsNotEqual) return s.lengthsNotEqual();
    if (s.refused(out.fault, column(s, 0))) return;
    // With two columns the second takes the result. With four, such as C1 C2 C5 C6, the values
    // from C1 go to C5 and their partners from C2 to C6.
    storeValues(s.ws[column(s, four ? 2 : 1)], out.first);
    if (four) storeValues(s.ws[column(s, 3)], out.second);
}

void deleteCommand(Session& s) {
    if (listed(s) == 0) return s.noDestination();
    const int first = column(s, 0);
    edit::ColumnSpan span = edit::columnSpan(first, listed(s) > 1 ? column(s, 1) : first);
    if (s.refused(span.fault)) return;
    for (int c = span.first; c <= span.last; ++c) {
        const std::vector<double> before = valuesOf(s.ws[c]);
        const std::vector<double> after = edit::deleteRow(before, s.cmd.value(0));
        // An unchanged length means the row was not in this column, which is then not stored
        // again. Columns of different lengths can therefore share a span.
        if (after.size() != before.size()) storeValues(s.ws[c], after);
    }
}

}  // namespace

void cmdGeneration(Session& s, const CommandRow& row) {
    // The random words go first because their warning has to come before the check for a column,
    // and COPY because it makes its own check for two.
    if (row.op == Op::uniformRandom || row.op == Op::integerRandom)
        return randomCommand(s, row.op == Op::uniformRandom);
    if (row.op == Op::copy) return copyCommand(s);
    if (listed(s) == 0) return s.noDestination();
    const int cx = column(s, 0);
    switch (row.op) {
        case Op::erase: return eraseCommand(s);
        case Op::generate: return storeResult(s, cx, edit::generate(s.cmd.value(0), s.cmd.value(1), kRows));
        case Op::define: return storeResult(s, cx, edit::define(s.cmd.value(0), s.cmd.value(1), kRows));
        case Op::join: {
            // JOIN Ca Cb [Cc]: Cb's values, then Ca's, into Cc or back into Cb.
            if (listed(s) < 2) return s.noDestination();
            const int cb = column(s, 1);
            const int dest = listed(s) > 2 ? column(s, 2) : cb;
            const std::vector<double> a = valuesOf(s.ws[cx]);
            const std::vector<double> b = valuesOf(s.ws[cb]);
            // a and b were copied out above, so the result can go back into Cb.
            return storeResult(s, dest, edit::join(a, b, kRows));
        }
        default: return;
    }
}

// PICK, CHOOSE and OMIT differ just in the routine handed to selection(), which does the column
// checks and the storing.
void cmdSelection(Session& s, const CommandRow& row) {
    switch (row.op) {
        case Op::pick: return selection(s, edit::pick);
        case Op::choose: return selection(s, edit::choose);
        case Op::omit: return selection(s, edit::omit);
        case Op::deleteRow: return deleteCommand(s);
        case Op::recode: {
            if (listed(s) == 0) return s.noDestination();
            const std::vector<double> x = valuesOf(s.ws[column(s, 0)]);
            // With one column listed the result goes to C0, not back into the source.
            const int dest = listed(s) > 1 ? column(s, 1) : 0;
            return storeValues(s.ws[dest], edit::recode(s.cmd.value(0), s.cmd.value(1), x, s.cmd.value(2)));
        }
        default: return;
    }
}

void cmdSubstitute(Session& s, const CommandRow&) {
    if (listed(s) == 0) return s.noDestination();
    // The command's second value is the row and its first the new cell value. The row is checked
    // against kRows before the cell is set.
    edit::RowTarget target = edit::substituteRow(s.cmd.value(1), kRows);
    if (s.refused(target.fault, target.row)) return;
    // The count stays: a row beyond the column's length is kept but not part of it.
    s.ws[column(s, 0)].setCell(target.row, s.cmd.value(0));
}

// The statistic of a row word.
math::RowWord rowWord(Op op) {
    // An op without a statistic of its own falls to describe, which cmdRowCommand treats apart.
    switch (op) {
        case Op::rowSum: return math::RowWord::sum;
        case Op::rowMean: return math::RowWord::mean;
        case Op::rowMedian: return math::RowWord::median;
        case Op::rowMinimum: return math::RowWord::minimum;
        case Op::rowMaximum: return math::RowWord::maximum;
        case Op::rowPopSd: return math::RowWord::popSd;
        case Op::rowSampleSd: return math::RowWord::sampleSd;
        default: return math::RowWord::describe;
    }
}

void cmdRowCommand(Session& s, const CommandRow& row) {
    // The length test stands first so that column 1 is not read when it is missing. The second
    // column must lie to the right of the first.
    if (listed(s) < 2 || column(s, 1) <= column(s, 0)) return s.refuse(Fault::twoColumns);
    const int cx = column(s, 0);
    const int cy = column(s, 1);
    // The spans in columns point at what the views in held provide, so held has to live as long as
    // they are used. Each view is allocated by itself and stays in place while held grows.
    std::vector<std::unique_ptr<ColumnView>> held;
    std::vector<std::span<const double>> columns;
    for (int c = cx; c <= cy; ++c) {
        held.push_back(std::make_unique<ColumnView>(s.ws[c]));
        columns.push_back(held.back()->values());
    }
    math::RowPlan plan = math::planRowCommand(columns, cx, s.cmd.value(0), listed(s) > 2);
    if (plan.fault == Fault::noData) return s.noDataIn(plan.number);
    if (s.refused(plan.fault, plan.number)) return;
    const math::RowWord word = rowWord(row.op);
    if (plan.intoColumn) {
        // Describing yields several figures instead of one per row, so with a destination it
        // stores nothing.
        if (word != math::RowWord::describe) storeValues(s.ws[column(s, 2)], math::rowResults(columns, plan.rows, word));
    } else {
        // This row is the number from the plan and hides the command's table row, whose op was
        // already read into word. Without a destination the full description is written, whichever
        // row word was given.
        const auto row = static_cast<std::size_t>(plan.row);
        for (const std::string& line : describeRowLines(math::summariseRow(math::rowValues(columns, row))))
            s.out.line(colour::kResult, line);
    }
    s.out.line();
}

}  // namespace worksheet
