// Typed numbers of the module's questions: the strict reading every module shares.
#pragma once

#include "common/typed.h"

namespace stats {

using common::parseReal;
using common::parseWhole;

}  // namespace stats
