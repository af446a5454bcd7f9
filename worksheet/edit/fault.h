// What the generation and edit routines give back: a new column, or the
// fault (worksheet/math/fault.h) that refused it.
#pragma once

#include <vector>

#include "worksheet/math/fault.h"

namespace worksheet::edit {

// A new column, or why there is none.
struct ColumnResult {
    Fault fault = Fault::none;
    std::vector<double> values;
};

}  // namespace worksheet::edit
