/*
 * Draws a progress bar that rewrites its own terminal line, and stays silent when the descriptor
 * is not a terminal.
 */
#include "interchange/progress.h"

#include <unistd.h>

#include "platform/files/fdio.h"

namespace interchange {

Progress::Progress(std::string what, int fd) : what_(std::move(what)), fd_(fd), active_(::isatty(fd) != 0) {}

void Progress::show(double share) {
    if (!active_) return;
    if (share < 0) share = 0;
    if (share > 1) share = 1;
    int percent = static_cast<int>(share * 100);
    // Writes only when the whole percent changes, so frequent calls stay cheap.
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 30;
    // Rounds down: 99 percent fills 29 of 30 cells, so only 100 fills the bar.
    int filled = percent * kWidth / 100;
    std::string line = "\r" + what_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " + std::to_string(percent) +
                       "%";
    platform::writeAll(fd_, line.data(), line.size());
}

void Progress::done() {
    if (!active_ || shown_ < 0) return;
    static const char clear[] = "\r\x1b[K";
    platform::writeAll(fd_, clear, sizeof clear - 1);
    // Lets a later show() draw again, while a repeated done() writes nothing.
    shown_ = -1;
}

}  // namespace interchange
