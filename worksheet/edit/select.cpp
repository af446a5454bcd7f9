/*
 * Computes the result columns of the edit commands from read-only views of the sources. Results
 * are fresh vectors, so the inputs keep their values until the caller stores something. Row
 * numbers count from 1 while the vectors count from 0, hence the row - 1 in the indexing.
 */
#include "worksheet/edit/select.h"

#include <algorithm>

#include "worksheet/edit/generate.h"

namespace worksheet::edit {
namespace {

// Rows first..last (1-based) of a column, cut to the rows it holds.
std::vector<double> rows(Values x, long long first, long long last) {
    first = std::max(first, 1LL);
    last = std::min(last, static_cast<long long>(x.size()));
    if (last < first) return {};
    return {x.begin() + (first - 1), x.begin() + last};
}

// Both ends belong to the range. A backwards range such as 5 to 2 holds no value, so choose
// returns empty columns and omit returns every row; neither is a fault, unlike an empty pick.
Selection select(double value1, double value2, Values x, std::optional<Values> y, bool inside) {
    if (y && y->size() != x.size()) return {Fault::lengthsNotEqual, {}, {}};
    const double lo = value1;
    const double hi = value2 == 0 ? value1 : value2;
    Selection out;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const bool in = lo <= x[i] && x[i] <= hi;
        if (in != inside) continue;
        out.first.push_back(x[i]);
        if (y) out.second.push_back((*y)[i]);
    }
    return out;
}

}  // namespace

Selection pick(double value1, double value2, Values x, std::optional<Values> y) {
    long long a = math::wholePart(value1);
    long long b = math::wholePart(value2);
    // With VALUE1 3 and VALUE2 0 this takes rows 1 to 3.
    if (b == 0) {
        b = a;
        a = 1;
    }
    Selection out;
    out.first = rows(x, a, b);
    if (out.first.empty()) return {Fault::noRows, {}, {}};
    // Cut to y's own length, so second may be shorter than first, or empty, without a fault; only
    // x decides whether the command is refused.
    if (y) out.second = rows(*y, a, b);
    return out;
}

std::vector<double> recode(double value1, double value2, Values x, double value3) {
    // Only the limits lose their decimals, not the data: with 2.7 and 5.2 the range is 2 to 5, so
    // 2.3 is recoded and 5.1 is kept.
    const double lo = static_cast<double>(math::wholePart(value1));
    const double hi = static_cast<double>(math::wholePart(value2));
    std::vector<double> out(x.begin(), x.end());
    for (double& v : out)
        if (lo <= v && v <= hi) v = value3;
    return out;
}

Selection choose(double value1, double value2, Values x, std::optional<Values> y) {
    return select(value1, value2, x, y, true);
}

Selection omit(double value1, double value2, Values x, std::optional<Values> y) {
    return select(value1, value2, x, y, false);
}

ColumnResult join(Values appended, Values base, std::size_t maxRows) {
    // The first test keeps the subtraction from wrapping below zero. With maxRows 10 and 4 values
    // appended, a base of 6 fits and one of 7 is refused.
    if (appended.size() > maxRows || base.size() > maxRows - appended.size()) return {Fault::tooLong, {}};
    ColumnResult out;
    out.values.reserve(base.size() + appended.size());
    out.values.insert(out.values.end(), base.begin(), base.end());
    out.values.insert(out.values.end(), appended.begin(), appended.end());
    return out;
}

RowTarget substituteRow(double value2, std::size_t maxRows) {
    const long long row = math::wholePart(value2);
    // The refused row goes back with the fault so that the message can name it.
    if (row < 1 || static_cast<unsigned long long>(row) > maxRows) return {Fault::badRow, row};
    return {Fault::none, row};
}

std::vector<double> deleteRow(Values x, double value1) {
    const long long row = math::wholePart(value1);
    std::vector<double> out(x.begin(), x.end());
    // Later rows move up by one, so deleting several rows by their old numbers has to go from the
    // highest down.
    if (row >= 1 && row <= static_cast<long long>(out.size())) out.erase(out.begin() + (row - 1));
    return out;
}

}  // namespace worksheet::edit
