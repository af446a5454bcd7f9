/*
 * Computes statistics of a worksheet row across several columns, and plans and formats the row
 * commands. planRowCommand checks the columns and the row number first; its plan stands either for
 * one figure per row, which rowResults computes, or for a single row, which rowValues,
 * summariseRow and describeRowLines turn into text. rowValues and rowResults index without checks
 * and rely on the bounds that the plan sets.
 */
#include "worksheet/math/rowstats.h"

#include <algorithm>
#include <cmath>

#include "common/format.h"
#include "worksheet/math/describe.h"
#include "worksheet/math/whole_part.h"

namespace worksheet::math {

namespace {

// Everything but the median.
RowSummary moments(std::span<const double> values) {
    RowSummary s;
    s.count = values.size();
    if (values.empty()) return s;
    // Starting from the first value, not from 0, keeps the minimum of an all-positive row right.
    s.minimum = s.maximum = values[0];
    for (double v : values) {
        s.sum += v;
        s.minimum = std::min(s.minimum, v);
        s.maximum = std::max(s.maximum, v);
    }
    const double k = static_cast<double>(s.count);
    s.mean = s.sum / k;
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.popSd = std::sqrt(squares / k);
    // One value would divide by k - 1 = 0, so its sample deviation is set to 0.
    s.sampleSd = s.count > 1 ? std::sqrt(squares / (k - 1)) : 0;
    return s;
}

}  // namespace

RowSummary summariseRow(std::span<const double> values) {
    RowSummary s = moments(values);
    s.median = median(values);
    return s;
}

double rowResult(const RowSummary& s, RowWord word) {
    switch (word) {
        case RowWord::sum: return s.sum;
        case RowWord::mean: return s.mean;
        case RowWord::median: return s.median;
        case RowWord::minimum: return s.minimum;
        case RowWord::maximum: return s.maximum;
        case RowWord::popSd: return s.popSd;
        case RowWord::sampleSd: return s.sampleSd;
        // A description is several lines of text, not one figure, so it yields 0 here.
        case RowWord::describe: return 0;
    }
    return 0;
}

RowPlan planRowCommand(const std::vector<std::span<const double>>& columns, int firstColumn, double value1,
                       bool haveCz) {
    RowPlan plan;
    if (columns.size() < 2) return {Fault::twoColumns};
    plan.rows = columns[0].size();
    // Rows past the end of the shortest column do not count: columns of 5, 3 and 4 values give 3
    // rows.
    for (const auto& c : columns) plan.rows = std::min(plan.rows, c.size());
    // A VALUE1 of 0 asks for all rows and needs a destination column; another value names one row,
    // and haveCz is then not looked at.
    if (value1 == 0) {
        if (!haveCz) return {Fault::noRowOrDestination};
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].empty()) return {Fault::noData, firstColumn + static_cast<long long>(i)};
        plan.intoColumn = true;
        return plan;
    }
    plan.row = wholePart(value1);
    // Row 0 must be refused here, because rowValues subtracts 1 to get its index.
    if (plan.row < 1 || static_cast<unsigned long long>(plan.row) > plan.rows)
        return {Fault::rowNotInColumns, plan.row};
    return plan;
}

std::vector<double> rowValues(const std::vector<std::span<const double>>& columns, std::size_t row) {
    std::vector<double> values;
    values.reserve(columns.size());
    for (const auto& c : columns) values.push_back(c[row - 1]);
    return values;
}

std::vector<double> rowResults(const std::vector<std::span<const double>>& columns, std::size_t rows,
                               RowWord word) {
    std::vector<double> out;
    out.reserve(rows);
    std::vector<double> row(columns.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) row[c] = columns[c][r];
        // The median is computed apart because moments leaves it at 0.
        out.push_back(word == RowWord::median ? median(row) : rowResult(moments(row), word));
    }
    return out;
}

std::vector<std::string> describeRowLines(const RowSummary& s) {
    using common::fixed;
    return {
        "",
        "",
        "Count             " + common::integer(static_cast<long long>(s.count), 8),
        "Minimum           " + fixed(s.minimum, 8, 2),
        "Maximum           " + fixed(s.maximum, 8, 2),
        "Sum is            " + fixed(s.sum, 8, 2),
        "Mean              " + fixed(s.mean, 8, 2),
        "Median            " + fixed(s.median, 8, 2),
        "Standard dev'n [pop]    " + fixed(s.popSd, 8, 4),
        "Standard dev'n [sample] " + fixed(s.sampleSd, 8, 4),
        "",
    };
}

}  // namespace worksheet::math
