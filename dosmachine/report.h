// The listing of a machine in the manner of the old memory reports: every
// block of the chain with its owner, size, owner's name and use (hooked
// vectors, marks with their names), the capture program and the expanded
// memory handles.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace dosmachine {

std::vector<std::string> machineReport(const platform::dos::Machine& m);

}  // namespace dosmachine
