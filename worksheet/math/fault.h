// Why a GRIDLORE computation gave no result, for every command family: the
// pure routines return it, and the commands turn it into their message in
// one place (worksheet/messages.h). Every refusal leaves the worksheet as
// it was.
#pragma once

namespace worksheet {

enum class Fault {
    none,
    // The worksheet's own argument errors.
    noColumn,            // SET or READ without a column
    noDestination,       // no destination column where one is needed
    noData,              // the first listed column is empty
    lengthsNotEqual,     // two columns of unequal length, or empty
    notEnoughRoom,       // a block COPY beyond C45
    twoColumns,          // a row command without its two columns
    noRowOrDestination,  // a row command with neither row nor Cz
    identicalValues,     // PLOT of a column whose values are all equal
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
    numberOutOfRange,    // a typed or read number beyond what a 6-byte real holds
    // Column arithmetic and functions, at a row.
    negativeRoot,        // square root of a negative number
    logOfNonPositive,    // logarithm of a number not above 0
    divisionByZero,      // also 0 raised to a negative power
    noRealPower,         // a negative number raised to a power that is not whole
    resultOutOfRange,    // a result beyond the range of a real
    // The t tests.
    tooFewValues,        // fewer than two values in a sample
    noVariation,         // a standard error of 0: t would divide by zero
    badConfidence,       // not a confidence level from 0 up to (not including) 100 percent
    valuesOutOfRange,    // values whose spread passes the range of a real
    // CHISquare's table.
    tableTooLarge,       // more than 5 rows or columns
    tableTooSmall,       // fewer than 2 rows or columns: no degrees of freedom
    negativeCell,        // a negative or non-finite count
    emptyLine,           // a row or column totalling 0: its expected values would be 0
    countsOutOfRange,    // totals beyond the range of a real
};

namespace math {
using worksheet::Fault;
}  // namespace math

}  // namespace worksheet
