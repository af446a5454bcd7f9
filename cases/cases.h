// PX-CASES: sub-files of the records whose value of one variable lies
// inside, or outside, a range.
#pragma once

#include "platform/terminal/console.h"

namespace cases {

// The whole program.
int runCases(platform::Console& con);

}  // namespace cases
