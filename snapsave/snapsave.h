// SNAPSAVE: writes the screens the resident capture program holds to the
// files SNAPSHOT.01 to SNAPSHOT.20 and gives the print-screen key back its
// earlier handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/terminal/console.h"

namespace snapsave {

constexpr int kMaxScreens = 20;
constexpr std::size_t kMaxPrefix = 26;
constexpr std::size_t kMaxBaseName = 20;

struct Arguments {
    bool tune = true;
    std::string prefix;  // as typed, before the base name rule
};
Arguments parseArguments(const std::vector<std::string>& args);

// The prefix cut to 26 and upper-cased (a-z only), ":" after a lone
// character, then "SNAPSHOT.", all cut to 20.
std::string baseName(std::string_view prefix);
// "01" ... "20".
std::string numberText(int k);

// The bytes of a screen file for the 2000 characters of one screen.
std::string screenFile(std::string_view screen);

// Where the count is, when a capture program filled vector 3Ah: it must lie
// inside a block that a resident program owns. Otherwise nothing may be
// written through the vector.
bool countBelongsToProgram(platform::dos::Machine& m);

// How snapsave reaches the machine. Each use locks it, hands it to the
// change (true when it changed the machine), writes it back when changed
// and unlocks it, so that no use spans a tune or the writing of the files;
// false, with the message shown, when the machine could not be used.
using MachineChange = std::function<bool(platform::dos::Machine&)>;
using MachineUse = std::function<bool(const MachineChange&)>;
int snapsaveWith(platform::Console& con, const Arguments& a, const MachineUse& use);

// The program on the machine file's machine.
int runSnapsave(platform::Console& con, const std::vector<std::string>& args);
// The same on a machine at hand (tests); machineChanged tells whether it
// must be written back.
int snapsaveOn(platform::Console& con, const Arguments& a, platform::dos::Machine& m, bool& machineChanged);

}  // namespace snapsave
