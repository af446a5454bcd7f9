// The cross-tabulation module: the frame's dialogue, then per analysis the
// code checks, the options, the table and its summary.
#pragma once

#include "platform/console.h"

namespace cross {

// The whole program; returns its exit status.
int runCross(platform::Console& con);

}  // namespace cross
