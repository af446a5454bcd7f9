// The old operating system and its resident programs, as far as the memory
// utilities see them: a freshly started machine, resident programs that
// hook vectors, the marker's mark block, expanded-memory handles, a shell
// running a batch file and the resident screen-capture program. The
// companion program and the tests build their machines with these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace dosmachine {

using platform::dos::FarPtr;
using platform::dos::hex4;
using platform::dos::Machine;

// Where things sit in a fresh machine.
constexpr std::uint16_t kKernelSegment = 0x0070;
constexpr std::uint16_t kFirstBlock = 0x0100;
constexpr std::uint16_t kConventionalTop = 0xA000;
constexpr FarPtr kBiosPrintScreen{0xFF54, 0xF000};
constexpr std::uint16_t kDefaultEmsPages = 256;  // 4 MiB

// A machine as it stands after start-up: the system's block (holding the
// expanded memory driver when there is one), the command shell's program
// and environment blocks, the rest free, and a vector table pointing into
// the BIOS, the kernel and the shell.
Machine freshMachine(bool withEms = true, std::uint16_t emsPages = kDefaultEmsPages);

// The shell is the owner of the second block (its program block).
std::uint16_t shellPsp(const Machine& m);

// The result of an operation: the program's prefix segment or a message.
struct Loaded {
    std::uint16_t psp = 0;
    std::string error;  // empty on success
    explicit operator bool() const { return error.empty(); }
};

// Loads a program that stays resident with `bytes` of code and data after
// its prefix, and points each of `hooks` (vector numbers) into itself. As
// the old system's stay-resident call did, vectors 22h to 24h are then put
// back from its prefix: a resident program never keeps them.
Loaded loadResident(Machine& m, std::string_view name, std::uint32_t bytes, const std::vector<int>& hooks = {},
                    std::string_view tail = {});

// Sets a mark: a resident marker whose command tail holds the name (" NAME",
// as the shell passes it; none when empty), with the signature, a copy of the
// whole vector table and the expanded-memory handles in use.
Loaded setMark(Machine& m, std::string_view name = {});

// Allocates an expanded-memory handle of `pages` pages; the handle, or a message.
struct Handle {
    std::uint16_t handle = 0;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};
Handle allocateEms(Machine& m, std::uint16_t pages);

// The shell starts a batch file: it takes a block of its own above what
// is loaded. endBatch gives it back; false when no batch file runs.
Loaded startBatch(Machine& m);
bool endBatch(Machine& m);

// The resident capture program: a buffer for 20 screens, its count at the
// far pointer in vector 3Ah, its buffer at 3Bh, the old print-screen vector
// kept in 38h and vector 05h pointing to its handler.
constexpr int kCaptureScreens = 20;
Loaded installCapture(Machine& m);
// Whether vector 05h leads to a capture handler now.
bool captureInstalled(const Machine& m);

}  // namespace dosmachine
