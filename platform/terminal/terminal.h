// The terminal back end: raw keyboard with decoded extended keys, ANSI
// rendering of changed cells, and a terminal that is always restored.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

// Puts the terminal on fd into raw mode and installs handlers so that it is
// restored on exit and on SIGINT, SIGTERM and SIGHUP. Idempotent.
void enterRawMode(int fd);
void restoreTerminal();

// Key source on a terminal in raw mode: UTF-8 becomes code page 437 ('?'
// where there is none), escape sequences become kExtendedKey | scan code.
std::unique_ptr<KeySource> makeTerminalKeys(int fd);

// Renders the screen model with ANSI sequences in 16 colours, changed cells only.
std::unique_ptr<Display> makeAnsiDisplay(int fd);

// Pure decoder used by the key source: consumes complete keys from the front
// of bytes, appends them to keys and returns the number of bytes used. With
// final set, a lone ESC (or an incomplete sequence) is taken as it stands.
std::size_t decodeKeys(std::string_view bytes, bool final, std::vector<int>& keys);

// Columns and rows of the terminal on fd, or {0,0} when unknown.
struct TermSize {
    int cols = 0;
    int rows = 0;
};
TermSize terminalSize(int fd);
// Whether a measured terminal is too small for the screen (an unknown size is not).
bool tooSmall(TermSize sz);
// What the user is told about a terminal too small for the screen.
std::string tooSmallMessage(TermSize sz);

}  // namespace platform
