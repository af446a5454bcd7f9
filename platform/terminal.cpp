// Placeholder until the terminal back end lands.
#include "platform/terminal.h"

namespace platform {
void enterRawMode(int) {}
void restoreTerminal() {}
std::unique_ptr<KeySource> makeTerminalKeys(int fd) { return std::make_unique<StreamKeys>(fd); }
std::unique_ptr<Display> makeAnsiDisplay(int fd) { return std::make_unique<TranscriptDisplay>(fd); }
std::size_t decodeKeys(std::string_view, bool, std::vector<int>&) { return 0; }
TermSize terminalSize(int) { return {}; }
}  // namespace platform
