// Why a generation, edit, row or plot command refused to act. Every refusal
// leaves the worksheet as it was; the command writes a bell and the message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace worksheet::edit {

enum class Fault {
    none,
    // The worksheet's own argument errors.
    noDestination,       // "ERROR!  No destination column specified"
    noData,              // "ERROR!  No data in C" + column
    lengthsNotEqual,     // "ERROR !  Column lengths not equal or zero"
    notEnoughRoom,       // "Not enough room - no columns copied"
    twoColumns,          // "Specify two columns!"
    noRowOrDestination,  // "ERROR! No row or destination column specified"
    identicalValues,     // "ERROR! .. Identical values in one column ?"
    // Requests that would reach outside the worksheet or make no sense.
    tooLong,             // a result longer than MaxRows
    badRow,              // a row outside 1..MaxRows (row 0 is the count cell)
    emptyRange,          // IRANdom with VALUE3 below VALUE2
    nothingToGenerate,   // GENErate whose end lies before its start
    negativeCount,       // a negative number of values
    noRows,              // PICK whose rows lie wholly outside the column
    rowNotInColumns,     // a described row that not every column holds
    twoOrFourColumns,    // PICK, CHOOse and OMIT with three columns
    tooManyColumns,      // more columns than the command's syntax lists
    outsideWorksheet,    // a column number above 46
    backwardRange,       // Cx-Cy with Cy below Cx
    valuesTooLarge,      // a range too wide to scale (PLOT)
};

// A new column, or why there is none.
struct ColumnResult {
    Fault fault = Fault::none;
    std::vector<double> values;
};

// The message for a fault, without the bell. number is the column (noData,
// outsideWorksheet, noRows) or the row (badRow, rowNotInColumns).
std::string faultMessage(Fault fault, long long number, std::size_t maxRows);

// "WARNING ! Rows reduced to " and MaxRows in a field of 3.
std::string rowsReducedWarning(std::size_t maxRows);

}  // namespace worksheet::edit
