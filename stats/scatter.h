// Scattergram scaling: where each valid pair lands on the screen.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace stats {

// One axis: the variable's values, its missing-value code and its range.
struct ScatterAxis {
    std::span<const double> values;
    double missing = 0;
    double min = 0, max = 0;
};

struct ScatterScale {
    int columnOffset = 12, rowOffset = 4;
    double horizontal = 0, vertical = 0;  // factors
};

// The first variable goes up the screen, the second across it. A variable
// coded 0/1 is stretched over the box, the 0/1 pair of variables set
// further in; an axis without range puts every point at its offset.
ScatterScale scatterScale(const ScatterAxis& across, const ScatterAxis& up);

// Cells holding at least one point, by screen line (1..25) and column
// (1..80); a point that falls off the screen is not shown.
class ScatterGrid {
public:
    bool at(int column, int line) const {
        return column >= 1 && column <= 80 && line >= 1 && line <= 25 &&
               rows_[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(column - 1)];
    }
    void set(int column, int line) {
        if (column >= 1 && column <= 80 && line >= 1 && line <= 25)
            rows_[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(column - 1)] = true;
    }
    std::size_t points() const;

private:
    std::array<std::bitset<80>, 25> rows_{};
};

ScatterGrid scatterPlot(const ScatterAxis& across, const ScatterAxis& up);

}  // namespace stats
