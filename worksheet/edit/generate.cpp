/*
 * Works out the values of a new column from the command's numbers, refusing a bad request before
 * any column is built. Random columns take two steps: a draw count is settled first, then passed
 * to the routine that fills the column from the caller's random source.
 */
#include "worksheet/edit/generate.h"

#include <cmath>

namespace worksheet::edit {

ColumnResult generate(double value1, double value2, std::size_t maxRows) {
    const long long from = value2 > 0 ? math::wholePart(value1) : 1;
    const long long to = value2 > 0 ? math::wholePart(value2) : math::wholePart(value1);
    if (to < from) return {Fault::nothingToGenerate, {}};
    // Both ends lie within +-2^53, so the difference cannot overflow.
    if (static_cast<unsigned long long>(to - from) >= maxRows) return {Fault::tooLong, {}};
    ColumnResult out;
    out.values.reserve(static_cast<std::size_t>(to - from + 1));
    for (long long v = from; v <= to; ++v) out.values.push_back(static_cast<double>(v));
    return out;
}

ColumnResult define(double value1, double value2, std::size_t maxRows) {
    // The test is on VALUE2 itself, not its whole part: 0.5 gives 0 rows and an empty column,
    // while 0 gives maxRows.
    const long long rows = value2 > 0 ? math::wholePart(value2) : static_cast<long long>(maxRows);
    if (static_cast<unsigned long long>(rows) > maxRows) return {Fault::tooLong, {}};
    return {Fault::none, std::vector<double>(static_cast<std::size_t>(rows), value1)};
}

namespace {

DrawCount drawCount(long long asked, std::size_t maxRows) {
    // Must come before the cast below, which would turn -1 into a huge count and report it as
    // merely reduced.
    if (asked < 0) return {Fault::negativeCount, 0, false};
    if (static_cast<unsigned long long>(asked) > maxRows) return {Fault::none, maxRows, true};
    return {Fault::none, static_cast<std::size_t>(asked), false};
}

}  // namespace

DrawCount uniformDrawCount(double value1, std::size_t maxRows) {
    const long long asked = math::wholePart(value1);
    return drawCount(asked == 0 ? static_cast<long long>(maxRows) : asked, maxRows);
}

DrawCount integerDrawCount(double value1, std::size_t maxRows) {
    return drawCount(math::wholePart(value1), maxRows);
}

std::vector<double> uniformColumn(math::RandomSource& random, std::size_t count) {
    std::vector<double> values(count);
    for (double& v : values) v = random.uniform();
    return values;
}

ColumnResult integerColumn(math::RandomSource& random, std::size_t count, double value2, double value3) {
    const long long lo = math::wholePart(value2);
    const long long hi = math::wholePart(value3);
    // Refused before the first draw, so a bad range leaves the random source where it was.
    if (hi < lo) return {Fault::emptyRange, {}};
    ColumnResult out;
    out.values.resize(count);
    for (double& v : out.values) v = static_cast<double>(random.integer(lo, hi));
    return out;
}

}  // namespace worksheet::edit
