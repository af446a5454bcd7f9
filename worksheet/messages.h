// The words of every refusal a GRIDLORE command writes, in one place.
#pragma once

#include <string>
#include <string_view>

#include "worksheet/math/fault.h"

namespace worksheet {

// The message for a fault, without the bell. number is the column (noData,
// outsideWorksheet, noRows), the row (badRow, rowNotInColumns and the
// arithmetic faults) or the line of a file (numberOutOfRange, 0 for a line
// typed); columns names the columns of a t test ("C1", "C1 and C2").
std::string faultMessage(Fault fault, long long number = 0, std::string_view columns = {});

// "WARNING ! Rows reduced to " and MaxRows in a field of 3.
std::string rowsReducedWarning();

// What a refused number changes, after the message of numberOutOfRange.
inline constexpr std::string_view kNothingDone = " - nothing done";
inline constexpr std::string_view kReenterLine = " - re-enter line";
inline constexpr std::string_view kNothingRead = " - nothing read";

}  // namespace worksheet
