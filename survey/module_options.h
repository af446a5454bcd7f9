// The command line of the analysis modules. An option px-freq1, px-cross
// and px-stats all take is one row of sharedModuleOptions(); an option of
// one module alone is a row of the table its main passes to runModule.
#pragma once

#include "platform/process/options.h"

namespace survey {

const platform::OptionTable& sharedModuleOptions();

// The whole table of a module: the shared rows, then its own.
platform::OptionTable moduleOptions(const platform::OptionTable& own);

}  // namespace survey
