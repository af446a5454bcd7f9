// CHISquare of a table held in columns, CONTingency of two coded columns.
#include <cmath>
#include <string>
#include <vector>

#include "common/format.h"
#include "worksheet/column_values.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/math/tables.h"
#include "worksheet/results.h"
#include "worksheet/session.h"

namespace worksheet {

using common::fixed;
using namespace stats_detail;
namespace wm = worksheet::math;

// Takes the columns Cx to Cy as a table of observed counts, has chiSquareTable work it out, and
// prints observed and expected counts, then the contributions and the result line.
void cmdChiSquare(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0), cy = s.cmd.column(1);
    // The first column alone sets the number of rows, and the same number is read from each of the
    // others.
    const std::int64_t r = s.ws[static_cast<int>(cx)].count();
    if (r == 0) return s.noDataIn(cx);
    // Both ends count: C3-C6 makes 4 columns. The size is checked before any cell is copied.
    const long long c = cy - cx + 1;
    if (r > wm::kMaxChiSquareSide || c > wm::kMaxChiSquareSide)
        return s.refuse(Fault::tableTooLarge);
    // The outer index is the table's column and the inner one its row, the other way round from
    // t.at, which takes the row first.
    std::vector<std::vector<double>> columns;
    for (long long j = cx; j <= cy; ++j) {
        std::vector<double> cells;
        for (std::int64_t i = 1; i <= r; ++i) cells.push_back(s.ws[static_cast<int>(j)].cell(i));
        columns.push_back(std::move(cells));
    }
    const auto t = wm::chiSquareTable(columns);
    if (t.refusal != Fault::none) return s.refuse(t.refusal);

    Output& o = s.out;
    // Eight characters on the left and twelve for each column lead up to the totals, so three
    // columns get a rule of 12 * 3 + 18 = 54 dashes.
    const auto rule = [&] { o.line(colour::kSummary, std::string(static_cast<std::size_t>(12 * t.cols + 18), '-')); };
    const auto bar = [&](std::string_view before = {}) { o.write(colour::kSummary, std::string(before) + "I"); };
    o.line();
    o.line(colour::kResult, "Expected frequencies are printed below observed frequencies");
    bar("       ");
    for (int j = 0; j < t.cols; ++j) {
        o.write(colour::kResult, s.ws[static_cast<int>(cx + j)].shownName() + " ");
        bar();
    }
    o.line();
    bar("       ");
    for (int j = 0; j < t.cols; ++j) {
        const long long col = cx + j;
        // The label fills six characters for C7 and C12 alike; the five blanks and bar after it
        // complete the twelve of a column.
        o.write(colour::kGreen, "   C" + std::to_string(col) + (col < 10 ? " " : ""));
        bar("     ");
    }
    o.line(colour::kLabel, "  Totals");
    rule();
    // Each table row takes two printed lines: observed counts without decimals and the row total,
    // then expected counts with two decimals.
    for (int i = 0; i < t.rows; ++i) {
        o.write(colour::kResult, common::integer(i + 1, 5));
        bar("  ");
        for (int j = 0; j < t.cols; ++j) {
            o.write(colour::kResult, fixed(t.at(t.observed, i, j), 10, 0) + " ");
            bar();
        }
        o.line(colour::kLabel, fixed(t.rowTotals[static_cast<std::size_t>(i)], 7, 0));
        bar("       ");
        for (int j = 0; j < t.cols; ++j) {
            o.write(colour::kResult, fixed(t.at(t.expected, i, j), 10, 2) + " ");
            bar();
        }
        o.line();
        rule();
    }
    o.write(colour::kLabel, "Totals");
    bar(" ");
    for (int j = 0; j < t.cols; ++j) {
        o.write(colour::kLabel, fixed(t.colTotals[static_cast<std::size_t>(j)], 10, 0) + " ");
        bar();
    }
    o.line(colour::kLabel, fixed(t.total, 7, 0));
    o.colour(colour::kResult);
    for (int i = 0; i < t.rows; ++i) {
        // Ten blanks and then 8 + 4 characters a cell end each contribution at the same position
        // as the count above it, character 18 for the first column.
        std::string text(10, ' ');
        for (int j = 0; j < t.cols; ++j) text += fixed(t.at(t.contribution, i, j), 8, 2) + "   +";
        o.line(text);
    }
    std::string last = "Total chi-square = " + number(t.chiSquare, 5, 3) + "  df = " + std::to_string(t.df) +
                       "  p = " + fixed(t.p, 7, 4);
    if (t.smallExpected > 0) last += "  NOTE : " + std::to_string(t.smallExpected) + " cells less than 5";
    o.line(colour::kLabel, last);
}

// Counts how often each pair of codes occurs in two columns and prints the table. With a third
// column given, the counts are also stored from there on.
void cmdContingency(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0), cy = s.cmd.column(1);
    const std::int64_t n = s.ws[static_cast<int>(cx)].count();
    // The values are paired row by row, so both columns must have the same length; two empty
    // columns get the same refusal.
    if (n == 0 || n != s.ws[static_cast<int>(cy)].count()) return s.lengthsNotEqual();
    // A view may look straight into the column's cells. The table is worked out before the counts
    // are stored at the end, where Cz may be one of these columns.
    const ColumnView x(s.ws[static_cast<int>(cx)], n), y(s.ws[static_cast<int>(cy)], n);
    const auto t = wm::contingency(x.values(), y.values());
    if (t.tooWide) return s.refuse("ERROR!  More than 10 consecutive rows/columns");

    Output& o = s.out;
    const auto code = [](double v, int w) { return fixed(v, w, 0); };
    // A row is 11 characters and 6 for each column. Three columns give 6 * 4 + 5 = 29: ten blanks
    // and 19 dashes, from the first mark to the last.
    const std::string rule =
        (std::string(10, ' ') + std::string(200, '-')).substr(0, static_cast<std::size_t>(6 * (t.cols + 1) + 5));
    o.line();
    o.write(colour::kLabel, "    C" + std::to_string(cy) + " >" + (cx > 9 ? " " : ""));
    // The codes run on by ones from the lowest: colLow 2 with three columns gives the headings 2,
    // 3 and 4.
    for (int j = 0; j < t.cols; ++j) o.write(colour::kGreen, code(t.colLow + j, 6));
    o.line();
    o.line(colour::kSummary, rule);
    // The row variable's name is printed once, beside the middle row: row 2 of 4, row 3 of 5.
    const int middle = (t.rows + 1) / 2;
    for (int i = 0; i < t.rows; ++i) {
        o.write(colour::kLabel, i + 1 == middle ? common::padCut("C" + std::to_string(cx), 3) : std::string(3, ' '));
        o.write(colour::kGreen, code(t.rowLow + i, 4));
        o.write(colour::kSummary, "   !");
        for (int j = 0; j < t.cols; ++j) {
            o.write(colour::kResult, common::integer(t.at(i, j), 4));
            o.write(colour::kSummary, " !");
        }
        o.line(colour::kLabel, common::integer(t.rowTotals[static_cast<std::size_t>(i)], 6));
        o.line(colour::kSummary, rule);
    }
    o.colour(colour::kLabel);
    o.line();
    // Nine blanks put each six-wide total under its counts, and the width of 8 ends the grand
    // total under the row totals.
    std::string totals(9, ' ');
    for (auto v : t.colTotals) totals += common::integer(v, 6);
    o.line(totals + common::integer(t.n, 8));

    if (s.cmd.columns.size() < 3) return;
    const long long cz = s.cmd.column(2);
    const long long last = cz + t.cols - 1;
    // The limit applies to storing alone; the table has already been printed when this refusal
    // comes.
    if (t.rows > 5 || t.cols > 5)
        return s.refuse("Table not stored: more than 5 rows or columns");
    // Tested before the first store, so a table that does not fit leaves no part of itself behind.
    if (!validColumn(last))
        return s.refuse("ERROR!  No room for " + std::to_string(t.cols) + " columns from C" + std::to_string(cz) +
                        " - table not stored");
    // One worksheet column for each table column, with the number of rows as its count. This is
    // the layout cmdChiSquare reads, so CHISquare can be given Cz to the last column.
    for (int j = 0; j < t.cols; ++j) {
        std::vector<double> counts;
        for (int i = 0; i < t.rows; ++i) counts.push_back(static_cast<double>(t.at(i, j)));
        storeValues(s.ws[static_cast<int>(cz + j)], counts, t.rows);
    }
    o.line();
    o.line("Data fed into C" + std::to_string(cz) + "-C" + std::to_string(last));
    o.line();
}

}  // namespace worksheet
