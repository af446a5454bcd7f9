/*
 * Runs the screens of the cross-tabulation and turns the same table into CSV records. askOptions
 * reads five choices into a string of digits, which printTable follows: each row block shows the
 * counts and then one line per nonzero choice, in the order chosen. Header, rules, cells and
 * totals are built separately on one grid, ten characters of lead-in and seven per column, so a
 * width changed in one must change in all. crosstabRecords takes no choices and writes every
 * figure.
 */
#include "cross/layout.h"

#include "survey/csv_tables.h"

#include <algorithm>

#include "common/format.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"

namespace cross {
namespace {

using common::fixed;
using common::fixedShare;
using common::wholeCount;
using common::integer;
using common::padCut;
using common::rightCut;

// Code page 437 drawing characters.
constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kCellBar = " \xB3";

// Nine blanks and the junction put the first bar at position ten, and each cellRule ends seven
// further on, in line with the bars of the cells.
std::string ruleLeadIn() { return std::string(9, ' ') + "\xC3"; }
std::string cellRule() { return std::string(6, '\xC4') + "\xC5"; }

constexpr std::string_view kPrompts[5] = {
    "   First Choice     [Option No]  ", "   Second Choice    [Option No]  ", "   Third Choice     [Option No]  ",
    "   Fourth Choice    [Option No]  ", "   Fifth Choice     [Option No]  "};

// Every tag is eight characters long, so that with kCellBar the lead-in reaches position ten like
// the other lines.
std::string_view optionTag(char option) {
    switch (option) {
    case '1': return " [Row %]";
    case '2': return " [Col %]";
    case '3': return " [Tot %]";
    case '4': return " [Exp  ]";
    default: return " [Chis ]";
    }
}

// One cell of an option line, 5:1.
std::string optionCell(const Crosstab& t, char option, int r, int c) {
    switch (option) {
    case '1': return fixedShare(t.rowPercent(r, c), 5, 1);
    case '2': return fixedShare(t.colPercent(r, c), 5, 1);
    case '3': return fixedShare(t.totalPercent(r, c), 5, 1);
    case '4': return fixedShare(t.expected(r, c), 5, 1);
    default: return fixed(t.contribution(r, c), 5, 1);
    }
}

// Keeps references to the table and heading and a view of the options, so all three must outlive
// it; printTable uses it within a single expression.
class TablePrinter {
public:
    TablePrinter(Console& con, const Crosstab& t, std::string_view options, const TableHeading& h)
        : con_(con), t_(t), options_(options), h_(h), margin_(narrowLayout(t) ? 8 : 0, ' ') {}

    void print() {
        con_.clearScreen();
        PrintTableHeader(con_, t_, h_);
        const int lines = linesPerRowBlock(options_);
        int counter = 0;
        for (int r = t_.rows().min; r <= t_.rows().max; ++r) {
            rowBlock(r);
            // With two options a block has 4 lines, so three blocks give 15 and the fourth 19,
            // over the limit of 16. With five options it has 7, and the second block breaks the
            // page. The test also runs after the last row, so the totals may start a fresh page.
            if (++counter * lines + 3 > 16) {
                // Each block opens with a rule but has none below it, so the page is closed with
                // one before the wait.
                con_.write(separator());
                survey::waitForKey(con_);
                con_.clearScreen();
                PrintTableHeader(con_, t_, h_);
                counter = 0;
            }
        }
        totals();
        if (options_.find('5') != std::string_view::npos) chiSummary();
    }

private:
    std::string separator() const {
        std::string s = margin_ + ruleLeadIn();
        for (int c = 0; c < t_.cols().codes(); ++c) s += cellRule();
        return s;
    }

    std::string_view valueLabel(const TableVariable& v, const Axis& axis, int code) const {
        return h_.labels.valueLabel(v.firstEntry, axis.min, code);
    }

    void rowBlock(int r) {
        con_.writeLine(separator());

        // In the narrow layout the label uses the eight-character margin as well, 8 + 7 = 15, so
        // this line adds no margin_ and its bar still lines up.
        std::string line = narrowLayout(t_) ? rightCut(valueLabel(h_.row, t_.rows(), r), 15)
                                            : rightCut(valueLabel(h_.row, t_.rows(), r), 7);
        line += integer(r, 2);
        line += kVertical;
        for (int c = t_.cols().min; c <= t_.cols().max; ++c)
            line += wholeCount(t_.count(r, c), 5) + std::string(kCellBar);
        line += wholeCount(t_.rowTotal(r), 5);
        con_.writeLine(line);

        for (std::size_t k = 0; k < options_.size(); ++k) {
            const char option = options_[k];
            if (option < '1' || option > '5') continue;
            std::string text = margin_ + std::string(optionTag(option)) + std::string(kCellBar);
            for (int c = t_.cols().min; c <= t_.cols().max; ++c)
                text += optionCell(t_, option, r, c) + std::string(kCellBar);
            // k is the place in the choices, so the row's share of the valid cases ends the line
            // of the first choice and appears only if that choice was 1 to 5.
            if (k == 0) text += fixedShare(t_.rowShare(r), 4, 1) + "%";
            con_.writeLine(text);
        }
    }

    void totals() {
        con_.writeLine(separator());
        std::string line = margin_ + "TOTAL    ";
        // Six characters after a lead-in of nine end each total at position 15, as five after ten
        // do in the cells.
        for (int c = t_.cols().min; c <= t_.cols().max; ++c) line += wholeCount(t_.colTotal(c), 6) + " ";
        line += wholeCount(t_.valid(), 6);
        con_.writeLine(line);

        // The lead-in is one character shorter than for the totals, so the percent sign lands
        // under their last digit.
        line = std::string(8, ' ') + margin_;
        for (int c = t_.cols().min; c <= t_.cols().max; ++c) line += fixedShare(t_.colShare(c), 6, 1) + "%";
        line += " 100.0%";
        con_.writeLine(line);
        con_.writeLine();

        con_.writeLine(margin_ + "Valid cases = " + wholeCount(t_.valid(), 4) + "   Missing = " +
                       wholeCount(t_.missing(), 4));
    }

    // Each cell counts once, however often '5' was chosen.
    void chiSummary() {
        const ChiSummary s = t_.summary();
        con_.writeLine(margin_ + "Total chi-square     D.F.      Significance       Cells with E.F. < 5");
        con_.write(margin_ + fixed(s.chiSquare, 10, 3) + integer(s.df, 14) + std::string(7, ' ') +
                   fixed(s.significance, 9, 4) + integer(s.smallCells, 12) + " of" + integer(s.cells, 3) + "  ( " +
                   fixedShare(s.smallCellPercent(), 4, 1) + "% )");
    }

    Console& con_;
    const Crosstab& t_;
    std::string_view options_;
    const TableHeading& h_;
    std::string margin_;
};

}  // namespace

// Returns one digit per prompt, in the order answered. Keys 4, 1, x, 0, 1 give 41001: anything
// outside 0 to 5 is stored as 0, and a repeated choice is kept and printed twice.
OptionOrder askOptions(Console& con) {
    survey::NormalColours(con);
    con.clearScreen();
    for (std::string_view line :
         {"", "The data is now entered..", "", "In the contingency table, you have a choice of options",
          "as well as the cell counts", "", "These are   [1]   Row percentages",
          "            [2]   Column percentages", "            [3]   Total percentages",
          "            [4]   Expected values", "            [5]   Chi-square statistic", "",
          "If you want to choose the option, then give the OPTION number",
          "when prompted.  Options will be printed in the order you specify..",
          "Specify 0 if you do NOT want the option ..", ""})
        con.writeLine(line);
    OptionOrder order;
    platform::HelpScope help(con, {"A digit 1 to 5 picks an option of the list above; the options are shown in the "
                                   "order picked. 0 or any other key picks none.",
                                   "ESC picks none, as any other key."});
    for (std::string_view prompt : kPrompts) {
        con.write(prompt);
        const int key = con.readKey();
        // The range is tested on the int before narrowing, so a key code too large for a char
        // cannot turn into a digit.
        const char digit = key >= '0' && key <= '5' ? static_cast<char>(key) : '0';
        order += digit;
        con.write(std::string(1, digit));
        con.writeLine();
    }
    return order;
}

// True for up to eight columns, which leave room for the margin: 8 + 10 + 8 * 7 + 5 = 79
// characters. Nine columns take 10 + 63 + 5 = 78 without it and would take 86 with it.
bool narrowLayout(const Crosstab& t) { return t.cols().max - t.cols().min < kMaxCodes - 1; }

// Counts the rule, the line of counts and a line per nonzero choice, so 41001 gives 5. It must
// match what rowBlock writes, or pages break in the wrong place.
int linesPerRowBlock(std::string_view options) {
    return 2 + static_cast<int>(std::count_if(options.begin(), options.end(), [](char o) { return o != '0'; }));
}

void PrintTableHeader(Console& con, const Crosstab& t, const TableHeading& h) {
    const std::string m(narrowLayout(t) ? 8 : 0, ' ');
    const std::string_view rowLabel = h.labels.text(h.row.firstEntry);
    const std::string_view colLabel = h.labels.text(h.col.firstEntry);
    const Axis& cols = t.cols();

    // The label is cut to 20 so that even with the margin the text ends at 8 + 19 + 8 + 1 + 20 =
    // 56, short of the file name at 60.
    con.write(m + "Crosstabulation of " + padCut(h.row.name, 8) + " " + std::string(rowLabel.substr(0, 20)));
    con.gotoXY(60, 1);
    con.writeLine("File: " + h.dataFile);

    con.writeLine(m + "                By " + padCut(h.col.name, 8) + " " + std::string(colLabel));
    // Empty unless the counts are weighted.
    con.writeLine(h.weightNote.empty() ? h.weightNote : m + h.weightNote);

    std::string first = m + padCut(h.col.name, 8) + ">" + std::string(kVertical);
    std::string second = m + std::string(9, ' ') + std::string(kVertical);
    std::string codes = m + padCut(h.row.name, 8) + std::string(kCellBar);
    for (int c = cols.min; c <= cols.max; ++c) {
        const std::string_view label = h.labels.valueLabel(h.col.firstEntry, cols.min, c);
        const bool more = c < cols.max;
        first += padCut(label, 6) + (more ? " " : "");
        // A label continues here from its seventh character: "Strongly agree" shows as "Strong"
        // over "ly agr". The size test keeps substr from throwing on a shorter label.
        second += padCut(label.size() > 6 ? label.substr(6) : std::string_view(), 6) + (more ? " " : "");
        codes += integer(c, 5) + (more ? "  " : "");
    }
    con.writeLine(first + std::string(kVertical) + " ROW ");
    con.writeLine(second + std::string(kVertical) + "TOTAL");
    con.writeLine(codes + std::string(kCellBar));
}

void printTable(Console& con, const Crosstab& t, std::string_view options, const TableHeading& h) {
    survey::NormalColours(con);
    TablePrinter(con, t, options, h).print();
}

// Unattended, the message leaves as a RunFailed exception before anything is drawn, so the
// caller's next line is not reached; otherwise the call waits for ENTER and returns.
void showTableError(Console& con, std::string_view message) {
    if (con.unattended()) throw survey::RunFailed(message);
    con.clearScreen();
    survey::ErrorHighlight(con);
    con.writeLine(message);
    con.writeLine();
    survey::NormalColours(con);
    con.write("    Press ENTER to continue   ");
    survey::waitForEnter(con);
}

void ShowSpanError(Console& con, std::string_view name) {
    showTableError(con, " ERROR !   More than nine consecutive values in " + std::string(name) + " ");
}

// Six records per cell, two per row and per column, two for the whole table and five for the
// chi-square: 2 rows by 3 columns give 36 + 4 + 6 + 2 + 5 = 53.
std::vector<common::CsvRecord> crosstabRecords(const Crosstab& t, const TableHeading& h) {
    const std::string vars = h.row.name + " by " + h.col.name;
    const std::string table = "crosstab of " + vars;
    const Axis& rows = t.rows();
    const Axis& cols = t.cols();
    auto rowLabel = [&](int r) { return std::string(h.labels.valueLabel(h.row.firstEntry, rows.min, r)); };
    auto colLabel = [&](int c) { return std::string(h.labels.valueLabel(h.col.firstEntry, cols.min, c)); };
    std::vector<common::CsvRecord> out;
    for (int r = rows.min; r <= rows.max; ++r) {
        for (int c = cols.min; c <= cols.max; ++c) {
            const survey::TableCell cell{std::to_string(r), rowLabel(r), std::to_string(c), colLabel(c)};
            out.push_back(survey::tableRecord(table, cell, "count", t.count(r, c)));
            out.push_back(survey::tableRecord(table, cell, "row percent", t.rowPercent(r, c).value()));
            out.push_back(survey::tableRecord(table, cell, "column percent", t.colPercent(r, c).value()));
            out.push_back(survey::tableRecord(table, cell, "total percent", t.totalPercent(r, c).value()));
            out.push_back(survey::tableRecord(table, cell, "expected", t.expected(r, c).value()));
            out.push_back(survey::tableRecord(table, cell, "chi-square contribution", t.contribution(r, c)));
        }
        // TOTAL stands in place of the code on the axis that was summed over.
        const survey::TableCell total{std::to_string(r), rowLabel(r), "TOTAL", ""};
        out.push_back(survey::tableRecord(table, total, "count", t.rowTotal(r)));
        out.push_back(survey::tableRecord(table, total, "total percent", t.rowShare(r).value()));
    }
    for (int c = cols.min; c <= cols.max; ++c) {
        const survey::TableCell total{"TOTAL", "", std::to_string(c), colLabel(c)};
        out.push_back(survey::tableRecord(table, total, "count", t.colTotal(c)));
        out.push_back(survey::tableRecord(table, total, "total percent", t.colShare(c).value()));
    }
    out.push_back(survey::tableRecord(table, {"TOTAL", "", "TOTAL", ""}, "count", t.valid()));
    out.push_back(survey::tableRecord(table, {}, "missing cases", t.missing()));
    const std::string chi = "chi-square of " + vars;
    const ChiSummary s = t.summary();
    out.push_back(survey::tableRecord(chi, {}, "chi-square", s.chiSquare));
    out.push_back(survey::tableRecord(chi, {}, "df", s.df));
    out.push_back(survey::tableRecord(chi, {}, "significance", s.significance));
    out.push_back(survey::tableRecord(chi, {}, "cells with expected below 5", s.smallCells));
    out.push_back(survey::tableRecord(chi, {}, "cells", s.cells));
    return out;
}

}  // namespace cross
