// Output lines as coloured pieces, so the charts are laid out apart from the
// output device that writes them.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/screen.h"

namespace worksheet::charts {

using platform::colour::LightCyan;
using platform::colour::White;
using platform::colour::Yellow;

struct Piece {
    int colour = Yellow;
    std::string text;
};
using Line = std::vector<Piece>;

inline std::string plainText(const Line& line) {
    std::string text;
    for (const Piece& p : line) text += p.text;
    return text;
}

}  // namespace worksheet::charts
