// Columns filled with generated values: GENErate, DEFIne, IRANdom, URANdom.
// Pure functions: the command hands in its values and MaxRows and stores the
// values it gets back as the whole column (its count becomes their number).
#pragma once

#include <cstddef>
#include <vector>

#include "worksheet/edit/fault.h"
#include "worksheet/math/random.h"
#include "worksheet/math/whole_part.h"

namespace worksheet::edit {

// GENErate: with VALUE2 above 0 the whole numbers VALUE1..VALUE2, else
// 1..VALUE1. More than maxRows values, or none at all, is refused.
ColumnResult generate(double value1, double value2, std::size_t maxRows);

// DEFIne: VALUE1 in r rows, r = whole part of VALUE2, or maxRows when VALUE2
// is not above 0. More than maxRows rows is refused.
ColumnResult define(double value1, double value2, std::size_t maxRows);

// How many values IRANdom or URANdom draw for each column: the whole part of
// VALUE1 (for URANdom 0 means maxRows), at most maxRows; reduced tells that
// it was cut to maxRows, which the command warns of once.
struct DrawCount {
    Fault fault = Fault::none;
    std::size_t count = 0;
    bool reduced = false;
};
DrawCount uniformDrawCount(double value1, std::size_t maxRows);
DrawCount integerDrawCount(double value1, std::size_t maxRows);

// URANdom: count values uniform in [0, 1).
std::vector<double> uniformColumn(math::RandomSource& random, std::size_t count);

// IRANdom: count whole numbers uniform over the whole parts of VALUE2 to
// VALUE3; an empty range (VALUE3 below VALUE2) is refused.
ColumnResult integerColumn(math::RandomSource& random, std::size_t count, double value2, double value3);

}  // namespace worksheet::edit
