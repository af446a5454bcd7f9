// Column statistics, arithmetic, functions, display decimals, SORT and RANK.
#include <cmath>
#include <string>
#include <vector>

#include "common/format.h"
#include "worksheet/column_values.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/math/describe.h"
#include "worksheet/math/order.h"
#include "worksheet/math/transform.h"
#include "worksheet/results.h"
#include "worksheet/session.h"

namespace worksheet {

namespace stats_detail {

// A value that is not finite is shown as a word. The field is at least 8 wide, the length of
// "overflow", so a narrow column does not cut it.
std::string number(double v, int width, int decimals) {
    if (std::isfinite(v)) return common::fixed(v, width, decimals);
    return common::rightCut("overflow", static_cast<std::size_t>(std::max(width, 8)));
}

}  // namespace stats_detail

using namespace stats_detail;
namespace wm = worksheet::math;

namespace {

std::string columnLabel(const Session& s, long long c) {
    return std::to_string(c) + " " + s.ws[static_cast<int>(c)].displayName() + " =";
}

// The whole part of a value as a decimals code 0..8, or -1.
int decimalPlaces(double v) {
    // The fraction is dropped before the limits are tested: 8.9 gives 8, and -0.5 gives a zero and
    // is accepted as 0. A NaN fails both comparisons and ends as -1.
    const double d = std::trunc(v);
    return d >= 0 && d <= 8 ? static_cast<int>(d) : -1;
}

void badDecimals(Session& s) {
    s.refuse("ERROR!  Decimal places must be 0 to 8");
}

// Destination is Cx itself: its count cell, with its display code, stays.
void store(Session& s, long long from, long long to, const std::vector<double>& values) {
    Column& dest = s.ws[static_cast<int>(to)];
    // A column written onto itself keeps its count cell as it was; another column gets the plain
    // number of values.
    const double countCell = to == from ? s.ws[static_cast<int>(from)].countCell() : static_cast<double>(values.size());
    storeValues(dest, values, countCell);
}

// SORT and RANK: the rows of Cx through `order`, into Cy (C0 by default).
void reorder(Session& s, std::vector<double> (*order)(std::span<const double>)) {
    const long long cx = s.cmd.column(0);
    const std::int64_t n = s.ws[static_cast<int>(cx)].count();
    const ColumnView rows(s.ws[static_cast<int>(cx)], n);
    // The result is a vector of its own, complete before anything is stored, so Cy may be Cx.
    const auto values = order(rows.values());
    storeValues(s.ws[static_cast<int>(s.cmd.columns.size() >= 2 ? s.cmd.column(1) : 0)], values,
              static_cast<double>(n));
}

}  // namespace

// Describes the column once, writes one line or all eight, and then, if a second column was named,
// fills it with the single result. The output comes first, so a refusal to fill still leaves the
// statistic on the screen.
void cmdColumnStatistic(Session& s, const CommandRow& row) {
    const long long cx = s.cmd.column(0);
    const Column& col = s.ws[static_cast<int>(cx)];
    const std::int64_t n = col.count();
    if (n == 0) return s.noDataIn(cx);
    const ColumnView rows(col, n);
    const auto st = wm::describe(rows.values());

    // One line of output. A value can be undefined, as the sample deviation of a single case is,
    // and the count is written as an integer without decimals.
    struct Line {
        const char* label;
        double value;
        bool defined = true;
        bool isCount = false;
    };
    // Each label ends in C, and columnLabel continues with the number and the name.
    const Line count{"Count of   C", static_cast<double>(n), true, true}, minimum{"Minimum of C", st.min},
        maximum{"Maximum of C", st.max}, sum{"Sum of     C", st.sum}, mean{"Mean of    C", st.mean},
        median{"Median of  C", st.median}, pop{"Standard dev-n  [pop] of C", st.sdPopulation},
        samp{"Standard dev-n [samp] of C", st.sdSample, st.sampleDefined};
    std::vector<Line> lines;
    double result = 0;
    bool defined = true;
    const bool all = row.op == Op::describe;
    if (all) {
        lines = {count, minimum, maximum, sum, mean, median, pop, samp};
    } else {
        // Any operation not named in the switch ends up with the mean.
        const Line* one = &mean;  // MEAN and AVERage
        switch (row.op) {
            case Op::count: one = &count; break;
            case Op::minimum: one = &minimum; break;
            case Op::maximum: one = &maximum; break;
            case Op::sum: one = &sum; break;
            case Op::median: one = &median; break;
            case Op::popSd: one = &pop; break;
            case Op::sampleSd: one = &samp; break;
            default: break;
        }
        lines = {*one};
        result = one->value;
        defined = one->defined;
    }

    s.out.line();
    for (const Line& l : lines) {
        s.out.colour(colour::kLabel);
        // This form gives the column's number only, without its name.
        if (row.op == Op::average)
            s.out.write(std::string("Mean of C") + std::to_string(cx) + " =");
        else
            s.out.write(l.label + columnLabel(s, cx));
        s.out.colour(colour::kResult);
        if (!l.defined)
            s.out.line("  undefined for one value");
        else if (l.isCount)
            s.out.line(common::integer(n, 6));
        else
            s.out.line(number(l.value, 10, 3));
    }
    s.out.line();

    if (s.cmd.columns.size() < 2) return;
    const long long cy = s.cmd.column(1);
    // The second column gets as many rows as Cx has, unless a positive value asks for another
    // number.
    std::int64_t r = n;
    if (s.cmd.value(0) > 0) {
        // Tested as a double, before the conversion, because a value too large for the integer
        // type has no defined result. The limit is MaxRows + 1 since the fraction is dropped:
        // MaxRows + 0.5 still means MaxRows rows.
        if (s.cmd.value(0) >= static_cast<double>(MaxRows) + 1) {
            s.refuse("ERROR!  At most " + std::to_string(MaxRows) + " rows can be filled - nothing put into C" +
                     std::to_string(cy));
            return;
        }
        r = static_cast<std::int64_t>(s.cmd.value(0));
    }
    // The full description has no single result, so a second column is filled with zeros.
    if (all) result = 0;
    // An undefined or overflowed result is not stored, and the second column keeps what it had.
    if (!defined || !std::isfinite(result)) {
        s.refuse("ERROR!  No result to put into C" + std::to_string(cy));
        return;
    }
    // Parentheses, not braces: r copies of the result, where braces would make a list of two
    // values.
    storeValues(s.ws[static_cast<int>(cy)], std::vector<double>(static_cast<std::size_t>(r), result),
              static_cast<double>(r));
}

// With two columns this works on Cx and a constant and puts the result into Cy; with three it
// works on columns and puts the result into the third. Everything is computed before the first
// store, so a destination may also be a source.
void cmdArithmetic(Session& s, const CommandRow& row) {
    const long long cx = s.cmd.column(0);
    const std::int64_t n = s.ws[static_cast<int>(cx)].count();
    if (n == 0) return s.noDataIn(cx);
    const bool three = s.cmd.columns.size() >= 3;
    const long long cy = s.cmd.column(1);
    if (three && s.ws[static_cast<int>(cy)].count() == 0) return s.noDataIn(cy);
    if (s.cmd.columns.size() < 2) {
        s.out.line();
        s.refuse("No second column specified");
        return;
    }
    // Raise is the starting value, so the switch has no case for it.
    wm::Operation op = wm::Operation::Raise;
    switch (row.op) {
        case Op::add: op = wm::Operation::Add; break;
        case Op::subtract: op = wm::Operation::Subtract; break;
        case Op::multiply: op = wm::Operation::Multiply; break;
        case Op::divide: op = wm::Operation::Divide; break;
        default: break;
    }
    const ColumnView rowsX(s.ws[static_cast<int>(cx)], n);
    const auto x = rowsX.values();
    // The constant is repeated to the length of Cx, so that combine can treat it like a column.
    const std::vector<double> constant(static_cast<std::size_t>(n), s.cmd.value(0));
    wm::Transformed t;
    long long dest = cy;
    if (three) {
        dest = s.cmd.column(2);
        // Cy is read over as many rows as Cx has, whatever its own count, so both operands have
        // the same length.
        const ColumnView rowsY(s.ws[static_cast<int>(cy)], n);  // the length is Cx's
        const auto y = rowsY.values();
        // The order of the operands matters here: subtraction passes Cy before Cx. Raising takes
        // Cy and the constant, and Cx then gives only the number of rows.
        if (op == wm::Operation::Subtract)
            t = wm::combine(op, y, x);
        else if (op == wm::Operation::Raise)
            t = wm::combine(op, y, constant);
        else
            t = wm::combine(op, x, y);
    } else {
        t = wm::combine(op, x, constant);
    }
    // Checked before any store, so a refused row leaves the columns unchanged.
    if (!t.ok()) return s.refuse(t.fault, static_cast<long long>(t.row));
    // The constant is stored first: if the destination is that same column, the result is what
    // remains.
    if (!three) storeValues(s.ws[kConstantColumn], constant, static_cast<double>(n));
    storeValues(s.ws[static_cast<int>(dest)], t.values, static_cast<double>(n));
}

void cmdFunction(Session& s, const CommandRow& row) {
    const long long cx = s.cmd.column(0);
    const std::int64_t n = s.ws[static_cast<int>(cx)].count();
    if (n == 0) return s.noDataIn(cx);
    // Exponent is the starting value, and the switch names only the other functions.
    wm::Function f = wm::Function::Exponent;
    switch (row.op) {
        case Op::absolute: f = wm::Function::Absolute; break;
        case Op::squareRoot: f = wm::Function::SquareRoot; break;
        case Op::logE: f = wm::Function::LogE; break;
        default: break;
    }
    const ColumnView rows(s.ws[static_cast<int>(cx)], n);
    const auto t = wm::applyFunction(f, rows.values());
    if (!t.ok()) return s.refuse(t.fault, static_cast<long long>(t.row));
    // Without a second column the result goes to C0 and Cx keeps its values, unlike rounding,
    // which then works in place.
    store(s, cx, s.cmd.columns.size() >= 2 ? s.cmd.column(1) : 0, t.values);
}

void cmdRound(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0);
    const std::int64_t n = s.ws[static_cast<int>(cx)].count();
    if (n == 0) return s.noDataIn(cx);
    // The decimals are checked before the rows are read, so a bad value changes nothing.
    const int d = decimalPlaces(s.cmd.value(0));
    if (d < 0) return badDecimals(s);
    const ColumnView rows(s.ws[static_cast<int>(cx)], n);
    const auto t = wm::roundTo(rows.values(), d);
    if (!t.ok()) return s.refuse(t.fault, static_cast<long long>(t.row));
    // Without a second column the rounded values replace those of Cx.
    const long long dest = s.cmd.columns.size() >= 2 ? s.cmd.column(1) : cx;
    store(s, cx, dest, t.values);
    // The destination may have kept an earlier display code in its count cell, so the new code is
    // set after the store and the count.
    Column& c = s.ws[static_cast<int>(dest)];
    c.setCount(c.count());
    // No decimals is coded as 9, and 1 to 8 stand for themselves: a value of 2.7 gives code 2.
    c.setDecimalsCode(d == 0 ? 9 : d);
}

void cmdDisplay(Session& s, const CommandRow&) {
    // Neither column nor value: nothing to change, and the closing message
    // says what is missing.
    if (s.cmd.columns.empty() && s.cmd.values.empty()) return;
    const int d = decimalPlaces(s.cmd.value(0));
    if (d < 0) return badDecimals(s);
    const int code = d == 0 ? 9 : d;
    // A value without a column changes the default of the session and touches no column.
    if (s.cmd.columns.empty()) {
        s.defaultDecimals = code;
        return;
    }
    const long long cx = s.cmd.column(0);
    Column& c = s.ws[static_cast<int>(cx)];
    // A code on an empty column would make it look as if it held data.
    if (c.count() == 0) return s.noDataIn(cx);
    // Only the count and the code are set; the values themselves keep their full precision.
    c.setCount(c.count());
    c.setDecimalsCode(code);
}

// With one column named, the sorted values go to C0 and Cx keeps its order.
void cmdSort(Session& s, const CommandRow&) { reorder(s, wm::sortAscending); }

// Takes the same path as sorting with another function, so the ranks go to C0 or Cy in the same
// way.
void cmdRank(Session& s, const CommandRow&) { reorder(s, wm::rankAverage); }

}  // namespace worksheet
