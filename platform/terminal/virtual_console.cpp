/*
 * Runs a console on prepared keys, with a RecordingDisplay in place of a terminal. The base class
 * owns the key source and display made here, and the pointers kept beside it only borrow them.
 * Output is read back as a transcript, as pages or as the current rows.
 */
#include "platform/terminal/virtual_console.h"

namespace platform {

VirtualConsole::VirtualConsole(std::string script)
    : Console(std::make_unique<StringKeys>(std::move(script)), std::make_unique<RecordingDisplay>()),
      log_(static_cast<RecordingDisplay*>(&display())),
      keys_(static_cast<StringKeys*>(&keySource())) {}

VirtualConsole::VirtualConsole(std::vector<int> typed)
    : Console(std::make_unique<KeyboardKeys>(std::move(typed)), std::make_unique<RecordingDisplay>()),
      log_(static_cast<RecordingDisplay*>(&display())),
      typed_(static_cast<KeyboardKeys*>(&keySource())) {}

std::optional<int> KeyboardKeys::readKey() {
    // Runs before the end test, so also on a read that finds no keys left.
    if (onWait) onWait();
    if (next_ >= keys_.size()) return std::nullopt;
    return keys_[next_++];
}

std::vector<int> typedText(std::string_view text) {
    std::vector<int> keys;
    // Unsigned, so byte 0xE1 becomes key 225 and not a negative number.
    for (char c : text) keys.push_back(c == '\n' ? kEnter : static_cast<unsigned char>(c));
    return keys;
}

std::string VirtualConsole::transcript() { return log_->textWithScreen(); }

std::vector<std::string> VirtualConsole::pages() {
    std::vector<std::string> out;
    std::string t = transcript();
    std::size_t start = 0;
    for (;;) {
        std::size_t ff = t.find("\f\n", start);
        if (ff == std::string::npos) break;
        out.push_back(t.substr(start, ff - start));
        start = ff + 2;
    }
    // Text ending in a separator adds no empty last page.
    if (start < t.size()) out.push_back(t.substr(start));
    return out;
}

std::vector<std::string> VirtualConsole::rows() const {
    std::vector<std::string> out;
    for (int r = 1; r <= Screen::kRows; ++r) out.push_back(rowUtf8(screen(), r));
    return out;
}

}  // namespace platform
