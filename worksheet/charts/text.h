// Output lines as coloured pieces, so the charts are laid out apart from the
// output device that writes them.
#pragma once

#include <string>
#include <vector>

namespace worksheet::charts {

constexpr int LightCyan = 11;
constexpr int Yellow = 14;
constexpr int White = 15;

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
