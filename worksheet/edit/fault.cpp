/*
 * Turns a fault code into the line shown to the user, and words the warning for a draw that was
 * cut short.
 */
#include "worksheet/edit/fault.h"

#include "common/format.h"

namespace worksheet::edit {

// What number means depends on the fault: a column for noData, noRows and outsideWorksheet, a row
// for badRow and rowNotInColumns; the other messages ignore it. For example badRow with number 0
// and maxRows 500 reads "Row 0 is outside rows 1 to 500".
std::string faultMessage(Fault fault, long long number, std::size_t maxRows) {
    const std::string n = std::to_string(number);
    const std::string max = std::to_string(maxRows);
    switch (fault) {
        case Fault::none: return {};
        case Fault::noDestination: return "ERROR!  No destination column specified";
        case Fault::noData: return "ERROR!  No data in C" + n;
        case Fault::lengthsNotEqual: return "ERROR !  Column lengths not equal or zero";
        case Fault::notEnoughRoom: return "Not enough room - no columns copied";
        case Fault::twoColumns: return "Specify two columns!";
        case Fault::noRowOrDestination: return "ERROR! No row or destination column specified";
        case Fault::identicalValues: return "ERROR! .. Identical values in one column ?";
        case Fault::tooLong: return "ERROR!  Result longer than " + max + " rows - nothing changed";
        case Fault::badRow: return "ERROR!  Row " + n + " is outside rows 1 to " + max + " - nothing changed";
        case Fault::emptyRange: return "ERROR!  Empty range: VALUE3 is below VALUE2 - nothing changed";
        case Fault::nothingToGenerate: return "ERROR!  No values from VALUE1 to VALUE2 - nothing changed";
        case Fault::negativeCount: return "ERROR!  Number of values below 0 - nothing changed";
        case Fault::noRows: return "ERROR!  No such rows in C" + n + " - nothing changed";
        case Fault::rowNotInColumns: return "ERROR!  Row " + n + " is not in every column - nothing done";
        case Fault::twoOrFourColumns: return "ERROR!  Give two or four columns - nothing changed";
        case Fault::tooManyColumns: return "ERROR!  Too many columns for this command - nothing changed";
        // The range is written out in the text, so it has to change together with ConstantColumn,
        // which checkColumn tests against.
        case Fault::outsideWorksheet: return "ERROR!  No column C" + n + " - columns are C0 to C46";
        case Fault::backwardRange: return "ERROR!  Column range runs backwards - nothing changed";
        case Fault::valuesTooLarge: return "ERROR! .. Values too large to plot";
    }
    // A fault with no case above, such as numberOutOfRange, gives an empty string just as none
    // does, so an empty message does not prove success.
    return {};
}

// Not a fault, because the command still runs: asking for more than maxRows values sets
// DrawCount.reduced and draws maxRows of them.
std::string rowsReducedWarning(std::size_t maxRows) {
    return "WARNING ! Rows reduced to " + common::integer(static_cast<long long>(maxRows), 3);
}

}  // namespace worksheet::edit
