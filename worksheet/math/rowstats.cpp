/*
 * Works out statistics across a set of columns at one row, or at each of their common rows.
 * Planning comes first: it checks the arguments and bounds the rows, and the routines that fetch
 * values index the columns on the strength of that, without a check of their own. Mean and
 * deviations come from one shared pass, while the median is computed apart because it needs a
 * selection.
 */
#include "worksheet/math/rowstats.h"

#include <algorithm>
#include <cmath>

#include "common/moments.h"
#include "worksheet/math/describe.h"
#include "worksheet/math/whole_part.h"

namespace worksheet::math {

namespace {

// Everything but the median.
RowSummary moments(std::span<const double> values) {
    const common::Moments m = common::moments(values);
    RowSummary s;
    s.count = values.size();
    if (m.empty()) return s;
    s.minimum = m.min;
    s.maximum = m.max;
    s.sum = m.sum;
    s.mean = m.mean;
    const double k = m.weight;
    s.popSd = std::sqrt(m.ss / k);
    s.sampleSd = s.count > 1 ? std::sqrt(m.ss / (k - 1)) : 0;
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
        case RowWord::describe: return 0;
    }
    return 0;
}

RowPlan planRowCommand(const std::vector<std::span<const double>>& columns, int firstColumn, double value1,
                       bool haveCz) {
    RowPlan plan;
    if (columns.size() < 2) return {Fault::twoColumns};
    plan.rows = columns[0].size();
    for (const auto& c : columns) plan.rows = std::min(plan.rows, c.size());
    // Exactly 0 asks for results into Cz. A value such as 0.5 goes on to be read as a row and is
    // refused there, since its whole part is 0.
    if (value1 == 0) {
        if (!haveCz) return {Fault::noRowOrDestination};
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].empty()) return {Fault::noData, firstColumn + static_cast<long long>(i)};
        plan.intoColumn = true;
        return plan;
    }
    plan.row = wholePart(value1);
    if (plan.row < 1 || static_cast<unsigned long long>(plan.row) > plan.rows)
        return {Fault::rowNotInColumns, plan.row};
    return plan;
}

// row is 1-based and must lie within the shortest column, as planRowCommand ensures.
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
    // One buffer serves all rows, as each pass overwrites every element.
    std::vector<double> row(columns.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) row[c] = columns[c][r];
        // moments() leaves the median at 0, so that word has to go to median() directly; the other
        // words are spared the selection.
        out.push_back(word == RowWord::median ? median(row) : rowResult(moments(row), word));
    }
    return out;
}

}  // namespace worksheet::math
