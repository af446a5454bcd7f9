// The visible half of the cross-tabulation: the options dialogue, the table
// with its heading, row blocks, totals and chi-square summary, and the error
// screens of an analysis that cannot be tabulated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "cross/crosstab.h"
#include "platform/terminal/console.h"
#include "survey/labels.h"

namespace cross {

using platform::Console;

// The extra lines of every row block in the order chosen: five characters
// '0'..'5' ('1' row %, '2' column %, '3' total %, '4' expected, '5' chi-square,
// '0' nothing).
using OptionOrder = std::string;

// The options screen and the five single-key choices; a key other than
// '0'..'5' counts as '0'. Never asks again.
OptionOrder askOptions(Console& con);

struct TableVariable {
    std::string name;    // as typed (upper case)
    int firstEntry = 0;  // its entry in the labels list
};

// What the table prints besides the numbers.
struct TableHeading {
    const survey::LabelsList& labels;
    TableVariable row, col;
    std::string dataFile;
    std::string weightNote = {};  // the third heading line, empty unless weighted
};

// The narrow layout, with its 8-blank margin, for fewer than nine column codes.
bool narrowLayout(const Crosstab& t);
// Rows of the screen each row block takes: separator, counts, chosen options.
int linesPerRowBlock(std::string_view options);

// The six heading lines, from row 1 of a freshly cleared screen.
void PrintTableHeader(Console& con, const Crosstab& t, const TableHeading& h);

// Clears the screen and prints the whole table of a counted Crosstab with a
// valid case, paging as it goes, down to the valid and missing counts and,
// when a '5' was chosen, the chi-square summary; the last line is not ended.
void printTable(Console& con, const Crosstab& t, std::string_view options, const TableHeading& h);

// The table as CSV records: "crosstab of ROW by COL" with every cell's
// count, row, column and total percent, expected value and chi-square
// contribution (whichever options the screen shows), the row and column
// totals and the missing cases; then "chi-square of ROW by COL" with the
// summary under the table. The labels are the ones the screen shows.
std::vector<common::CsvRecord> crosstabRecords(const Crosstab& t, const TableHeading& h);

// A cleared screen with the message in the error highlight, then
// "Press ENTER" and the wait.
void showTableError(Console& con, std::string_view message);
void ShowSpanError(Console& con, std::string_view name);

}  // namespace cross
