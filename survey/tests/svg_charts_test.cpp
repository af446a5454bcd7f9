// The names of a run's chart files.
#include "survey/svg_charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChartFileName, TheFirstAsGivenTheNextNumberedBeforeSvg) {
    struct Case {
        std::string file;
        int n;
        std::string want;
    };
    // The ending is matched in either case and kept as written, so Chart.SVG gives Chart-3.SVG. A
    // name that is nothing but .svg counts as having no ending, and a .svg in a directory name is
    // left alone.
    const std::vector<Case> cases = {
        {"out.svg", 1, "out.svg"},         {"out.svg", 2, "out-2.svg"},
        {"out.svg", 12, "out-12.svg"},     {"Chart.SVG", 3, "Chart-3.SVG"},
        {"plot", 1, "plot"},               {"plot", 2, "plot-2.svg"},
        {"plot.png", 2, "plot.png-2.svg"}, {"charts.svg/x", 2, "charts.svg/x-2.svg"},
        {"dir/.svg", 2, "dir/.svg-2.svg"}, {".svg", 2, ".svg-2.svg"},
        {"a.b/c.svg", 2, "a.b/c-2.svg"},
    };
    for (const Case& c : cases) EXPECT_EQ(survey::chartFileName(c.file, c.n), c.want) << c.file << " " << c.n;
}

}  // namespace
