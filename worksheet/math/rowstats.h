// The row commands: statistics across the columns Cx..Cy of one row
// (RDEScribe, RSUM, RMEAn, RMEDian, RMINimum, RMAXimum, RSTAndard, RSTD).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/math/fault.h"

namespace worksheet::math {

struct RowSummary {
    std::size_t count = 0;
    double minimum = 0, maximum = 0, sum = 0, mean = 0, median = 0;
    double popSd = 0;     // divisor k
    double sampleSd = 0;  // divisor k - 1
};

// The statistics of one row's k values (k >= 2 for the sample deviation).
// The deviations come from two passes about the mean, so large values with
// a small spread keep their digits.
RowSummary summariseRow(std::span<const double> values);

enum class RowWord { describe, sum, mean, median, minimum, maximum, popSd, sampleSd };

double rowResult(const RowSummary& summary, RowWord word);

// What a row command does, given its columns (the whole range Cx..Cy),
// VALUE1 and whether a third column Cz was listed.
struct RowPlan {
    Fault fault = Fault::none;
    long long number = 0;   // the column or row a fault names
    bool intoColumn = false;  // rows 1..m into Cz, else a description of row
    long long row = 0;
    std::size_t rows = 0;   // m, the shortest column's count
};
// firstColumn is Cx's number, for the message of an empty column.
RowPlan planRowCommand(const std::vector<std::span<const double>>& columns, int firstColumn, double value1,
                       bool haveCz);

// Rows 1..m of the columns, one result per row.
std::vector<double> rowResults(const std::vector<std::span<const double>>& columns, std::size_t rows,
                               RowWord word);

// The values of one row across the columns.
std::vector<double> rowValues(const std::vector<std::span<const double>>& columns, std::size_t row);

}  // namespace worksheet::math
