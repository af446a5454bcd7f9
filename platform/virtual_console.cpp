/*
 * Runs a console on scripted keys and a recording display, and turns the recorded text into pages
 * and rows.
 */
#include "platform/virtual_console.h"

namespace platform {

// The casts hold because the base is handed exactly these two types; both pointers are only
// borrowed.
VirtualConsole::VirtualConsole(std::string script)
    : Console(std::make_unique<StringKeys>(std::move(script)), std::make_unique<RecordingDisplay>()),
      log_(static_cast<RecordingDisplay*>(&display())),
      keys_(static_cast<StringKeys*>(&keySource())) {}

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
    // "A\f\nB" gives "A" and "B"; a transcript ending in a form-feed line adds no empty last page.
    if (start < t.size()) out.push_back(t.substr(start));
    return out;
}

std::vector<std::string> VirtualConsole::rows() const {
    std::vector<std::string> out;
    for (int r = 1; r <= Screen::kRows; ++r) out.push_back(rowUtf8(screen(), r));
    return out;
}

}  // namespace platform
