#include "stats/scatter.h"

#include <cmath>

namespace stats {

namespace {

// Factor of an axis of range r over cells positions (63 across, 18 up): a
// range of exactly 1 has no shift and one cell less.
double factor(double r, double cells) {
    if (r == 1) return (cells - 1) / r;
    return cells / (r + 1);
}

// Integer part, kept inside an int for a point far outside the box.
int cell(double v) {
    if (!(v > -1000)) return -1000;
    if (v > 1000) return 1000;
    return static_cast<int>(v);
}

}  // namespace

ScatterScale scatterScale(const ScatterAxis& across, const ScatterAxis& up) {
    ScatterScale s;
    const double rh = across.max - across.min, rv = up.max - up.min;
    if (across.min == 0 && rv == 1) {
        s.columnOffset = 15;
        s.rowOffset = 2;
    }
    s.horizontal = factor(rh, 63);
    s.vertical = factor(rv, 18);
    return s;
}

std::size_t ScatterGrid::points() const {
    std::size_t n = 0;
    for (const auto& r : rows_) n += r.count();
    return n;
}

ScatterGrid scatterPlot(const ScatterAxis& across, const ScatterAxis& up) {
    const ScatterScale s = scatterScale(across, up);
    ScatterGrid g;
    const std::size_t cases = across.values.size() < up.values.size() ? across.values.size() : up.values.size();
    for (std::size_t i = 0; i < cases; ++i) {
        const double h = across.values[i], v = up.values[i];
        if (v == up.missing || h == across.missing) continue;
        const int column = cell(s.columnOffset + (h - across.min) * s.horizontal);
        const int row = cell(s.rowOffset + (v - up.min) * s.vertical);
        g.set(column, 25 - row);
    }
    return g;
}

}  // namespace stats
