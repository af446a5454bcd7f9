/*
 * Turns a Fault into its message text. Each case picks what it needs from number and columns, and
 * many use neither. The number means a row, a column or an input line depending on the fault, and
 * nothing here checks it, so the caller must pass the kind that the text speaks of. Row limits in
 * the texts come from MaxRows.
 */
#include "worksheet/messages.h"

#include "common/format.h"
#include "worksheet/worksheet.h"

namespace worksheet {

std::string faultMessage(Fault fault, long long number, std::string_view columns) {
    const std::string n = std::to_string(number);
    const std::string max = std::to_string(MaxRows);
    const std::string in(columns);
    // Shared frame for faults tied to one row. With number 3, a negative root reads "ERROR!
    // Square root of a negative number in row 3 - nothing changed".
    const auto atRow = [&](const char* what) {
        return "ERROR!  " + std::string(what) + " in row " + n + " - nothing changed";
    };
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point out a Fault added without a text.
    switch (fault) {
        // No fault gives an empty string, which a caller can tell from every real message.
        case Fault::none: return {};
        case Fault::noColumn: return "No column specified";
        case Fault::noDestination: return "ERROR!  No destination column specified";
        // Here number is a column: 6 gives "No data in C6".
        case Fault::noData: return "ERROR!  No data in C" + n;
        case Fault::lengthsNotEqual: return "ERROR !  Column lengths not equal or zero";
        case Fault::notEnoughRoom: return "Not enough room - no columns copied";
        case Fault::twoColumns: return "Specify two columns!";
        case Fault::noRowOrDestination: return "ERROR! No row or destination column specified";
        case Fault::identicalValues: return "ERROR! .. Identical values in one column ?";
        case Fault::tooLong: return "ERROR!  Result longer than " + max + " rows - nothing changed";
        // Both the offending row and the limit appear, so number must be the row as the user
        // counts it.
        case Fault::badRow: return "ERROR!  Row " + n + " is outside rows 1 to " + max + " - nothing changed";
        case Fault::emptyRange: return "ERROR!  Empty range: VALUE3 is below VALUE2 - nothing changed";
        case Fault::nothingToGenerate: return "ERROR!  No values from VALUE1 to VALUE2 - nothing changed";
        case Fault::negativeCount: return "ERROR!  Number of values below 0 - nothing changed";
        case Fault::noRows: return "ERROR!  No such rows in C" + n + " - nothing changed";
        case Fault::rowNotInColumns: return "ERROR!  Row " + n + " is not in every column - nothing done";
        case Fault::twoOrFourColumns: return "ERROR!  Give two or four columns - nothing changed";
        case Fault::tooManyColumns: return "ERROR!  Too many columns for this command - nothing changed";
        case Fault::outsideWorksheet: return "ERROR!  There is no column C" + n + " - columns are C0 to C46";
        case Fault::backwardRange: return "ERROR!  Column range runs backwards - nothing changed";
        case Fault::valuesTooLarge: return "ERROR! .. Values too large to plot";
        // The line is named only when number is above 0; with 0 the message ends after the limit.
        case Fault::numberOutOfRange:
            return "ERROR!  Number too large (beyond 1.7E38)" +
                   (number > 0 ? " in line " + n : std::string());
        // These five faults arise while a column is computed value by value, and their number is
        // the 1-based row.
        case Fault::negativeRoot: return atRow("Square root of a negative number");
        case Fault::logOfNonPositive: return atRow("Logarithm of a number not above 0");
        case Fault::divisionByZero: return atRow("Division by zero");
        case Fault::noRealPower: return atRow("Negative number to a fractional power");
        case Fault::resultOutOfRange: return atRow("Result beyond the range of numbers");
        // From here the sample is named by the columns text, put in as given: "C1" ends the
        // message with "needed in C1". An empty text would leave a gap in the sentence.
        case Fault::tooFewValues: return "ERROR!  At least 2 values needed in " + in;
        case Fault::noVariation: return "ERROR!  Standard deviation 0 in " + in + " - no t statistic";
        case Fault::badConfidence: return "ERROR!  Confidence must be from 0 up to (not including) 100 percent";
        case Fault::valuesOutOfRange: return "ERROR!  Values in " + in + " too large for the test";
        case Fault::tableTooLarge: return "Sorry! A maximum of 5 cols/rows allowed";
        case Fault::tableTooSmall: return "ERROR!  The table needs at least 2 rows and 2 columns";
        case Fault::negativeCell: return "ERROR!  A count in the table is negative";
        case Fault::emptyLine: return "ERROR!  A row or column of the table totals 0";
        case Fault::countsOutOfRange: return "ERROR!  The counts are too large for the test";
    }
    // Reached only for a value that matches no case; the result then looks the same as no fault.
    return {};
}

// A warning rather than a Fault, so it has its own function and takes no arguments; its figure
// follows MaxRows.
std::string rowsReducedWarning() { return "WARNING ! Rows reduced to " + common::integer(MaxRows, 3); }

}  // namespace worksheet
