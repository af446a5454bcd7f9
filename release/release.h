// RELEASE: frees the memory of the resident programs loaded after the last
// mark (or the named one), with the mark, puts back the interrupt vectors
// the mark saved and frees the expanded-memory handles allocated since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/terminal/console.h"

namespace release {

// The block table's capacity.
constexpr std::size_t kMaxBlocks = 128;
// The most expanded-memory handles the run can keep track of.
constexpr std::uint16_t kMaxHandles = 32;

struct Outcome {
    std::vector<std::string> lines;  // what is written, one entry a line
    int exitCode = 0;
    // False when the machine was left as it was (nothing to write back).
    bool changed = false;
};

// One run over the machine by the program whose prefix is selfPsp, for the
// mark name given (empty: the highest unprotected mark).
Outcome releaseMark(platform::dos::Machine& m, std::uint16_t selfPsp, std::string_view name);

// The program: loads itself into the machine file's machine, runs, ends
// (its own blocks freed) and writes the machine back whole when the run
// changed it.
int runRelease(platform::Console& con, const std::vector<std::string>& args);

}  // namespace release
