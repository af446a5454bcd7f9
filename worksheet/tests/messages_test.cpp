// The words of the refusals, with what each names (moved here from the
// pure routines' tests when the texts came together in one place).
#include <gtest/gtest.h>

#include "worksheet/messages.h"

namespace {

using worksheet::Fault;
using worksheet::faultMessage;

TEST(Messages, EachFaultWithWhatItNames) {
    struct Case {
        Fault fault;
        long long number;
        const char* columns;
        const char* text;
    } const cases[] = {
        {Fault::badRow, 0, "", "ERROR!  Row 0 is outside rows 1 to 1000000 - nothing changed"},
        // The one text for a column outside the worksheet, as the command cycle shows it.
        {Fault::outsideWorksheet, 47, "", "ERROR!  There is no column C47 - columns are C0 to C46"},
        {Fault::notEnoughRoom, 0, "", "Not enough room - no columns copied"},
        {Fault::twoColumns, 0, "", "Specify two columns!"},
        {Fault::noRowOrDestination, 0, "", "ERROR! No row or destination column specified"},
        {Fault::noData, 3, "", "ERROR!  No data in C3"},
        {Fault::identicalValues, 0, "", "ERROR! .. Identical values in one column ?"},
        {Fault::lengthsNotEqual, 0, "", "ERROR !  Column lengths not equal or zero"},
        {Fault::divisionByZero, 4, "", "ERROR!  Division by zero in row 4 - nothing changed"},
        {Fault::noVariation, 0, "C1 and C2", "ERROR!  Standard deviation 0 in C1 and C2 - no t statistic"},
        {Fault::tableTooLarge, 0, "", "Sorry! A maximum of 5 cols/rows allowed"},
        {Fault::numberOutOfRange, 0, "", "ERROR!  Number too large (beyond 1.7E38)"},
        {Fault::numberOutOfRange, 7, "", "ERROR!  Number too large (beyond 1.7E38) in line 7"},
    };
    for (const Case& c : cases) EXPECT_EQ(faultMessage(c.fault, c.number, c.columns), c.text) << c.text;
    EXPECT_EQ(worksheet::rowsReducedWarning(), "WARNING ! Rows reduced to 1000000");
}

}  // namespace
