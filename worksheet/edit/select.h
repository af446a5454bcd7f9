// Edit commands over whole columns: PICK, RECOde, CHOOse, OMIT, JOIN,
// SUBStitute/PUT and DELEte. Each takes the columns' values (rows 1..n) and
// gives back the new values of its destinations; the command stores them,
// so a destination that is also a source never overwrites what is still to
// be read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "worksheet/edit/fault.h"

namespace worksheet::edit {

using Values = std::span<const double>;

// The destinations of PICK, CHOOse and OMIT: Ca, and Cb in the four-column
// form (Cx Cy Ca Cb).
struct Selection {
    Fault fault = Fault::none;
    std::vector<double> first;
    std::vector<double> second;
};

// PICK: rows a..b (whole parts of VALUE1, VALUE2; 1..a when VALUE2 is 0) of
// x, and of y when given. Rows a column does not hold are not taken; when x
// holds none of them the command is refused (noRows).
Selection pick(double value1, double value2, Values x, std::optional<Values> y);

// RECOde: values of x within the whole parts of VALUE1..VALUE2 become
// VALUE3, others pass unchanged.
std::vector<double> recode(double value1, double value2, Values x, double value3);

// CHOOse / OMIT: the rows whose x lies inside (CHOOse) or outside (OMIT)
// VALUE1..VALUE2 (VALUE2 of 0 means VALUE1 alone), with the same rows of y
// in the four-column form; there x and y must be of equal length.
Selection choose(double value1, double value2, Values x, std::optional<Values> y);
Selection omit(double value1, double value2, Values x, std::optional<Values> y);

// JOIN Ca Cb [Cc]: Cb's values followed by Ca's; refused beyond maxRows.
ColumnResult join(Values appended, Values base, std::size_t maxRows);

// SUBStitute / PUT: the row (whole part of VALUE2) that receives VALUE1. Row 0
// is the count cell and rows above maxRows lie outside the column, so both
// are refused. A row beyond the column's length is stored without changing
// its count.
struct RowTarget {
    Fault fault = Fault::none;
    long long row = 0;
};
RowTarget substituteRow(double value2, std::size_t maxRows);

// DELEte: x without row VALUE1 (whole part); a row it does not hold changes
// nothing. Only that row goes: other values equal to -999.999 (the value
// the old marker-and-omit removal also swept away) are the user's data.
std::vector<double> deleteRow(Values x, double value1);

}  // namespace worksheet::edit
