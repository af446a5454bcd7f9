// PLOT: where cases fall on the 20 x 69 grid, the cell marks and the lines
// written, from the worked example.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worksheet/charts/plotgrid.h"

namespace {

using worksheet::Fault;
namespace ed = worksheet::charts;
using V = std::vector<double>;

// Spells out the runs of spaces, where a miscounted literal would be hard to see.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Three cases on a straight line reach both corners and the middle of the grid, so both directions
// and the rounding are checked together.
TEST(Plot, WorkedExampleStarPositionsLabelsAndR) {
    const V c1 = {1, 2, 3}, c2 = {10, 20, 30};
    ed::PlotGrid g = ed::plotGrid(c1, c2);
    ASSERT_EQ(g.fault, Fault::none);
    // Line 1 position 1, line 11 position 35 (9.5 rounds up), line 20 position 69.
    EXPECT_EQ(g.cases[0][0], 1);
    EXPECT_EQ(g.cases[10][34], 1);
    EXPECT_EQ(g.cases[19][68], 1);

    // r is simply handed in, so this checks its format and not a correlation.
    std::vector<ed::Line> lines = ed::plotLines(g, {1, " "}, {2, " "}, 1.0);
    // One heading, 20 grid lines, the axis and its labels. Grid line n therefore stands at index
    // 21 - n.
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(ed::plainText(lines[0]), "       C1 " + blanks(10) + blanks(42) + "      r = 1.0000");
    EXPECT_EQ(ed::plainText(lines[1]), "    3.0 I " + blanks(68) + "*");    // line 20
    EXPECT_EQ(ed::plainText(lines[2]), blanks(7) + " I " + blanks(69));     // line 19
    EXPECT_EQ(ed::plainText(lines[10]), "    2.0 I " + blanks(34) + "*" + blanks(34));  // line 11
    EXPECT_EQ(ed::plainText(lines[20]), "    1.0 I *" + blanks(68));       // line 1
    // The name is a single blank, so 68 - 1 = 67 dashes remain.
    EXPECT_EQ(ed::plainText(lines[21]), blanks(8) + std::string(67, '-') + "C2  ");
    EXPECT_EQ(ed::plainText(lines[22]), "      10.0" + blanks(27) + "   20.0" + blanks(27) + "   30.0");
    // Labels in light cyan, the cells in white.
    ASSERT_EQ(lines[1].size(), 2u);
    EXPECT_EQ(lines[1][0].colour, ed::LightCyan);
    EXPECT_EQ(lines[1][1].colour, ed::White);
    EXPECT_EQ(lines[22][0].colour, ed::LightCyan);
}

TEST(Plot, NamedColumnsInTheHeadingAndAxis) {
    const V x = {0, 10}, y = {-5, 5};
    // Names of ten characters leave 68 - 10 = 58 dashes on the axis.
    std::vector<ed::Line> lines = ed::plotLines(ed::plotGrid(x, y), {12, "'weight'  "}, {3, "'height'  "}, -0.5);
    EXPECT_EQ(ed::plainText(lines[0]), "       C12 'weight'  " + blanks(42) + "      r = -0.5000");
    EXPECT_EQ(ed::plainText(lines[21]), blanks(8) + std::string(58, '-') + "C3 'height'  ");
    EXPECT_EQ(ed::plainText(lines[10]).substr(0, 10), "    5.0 I ");
}

TEST(Plot, CellMarks) {
    EXPECT_EQ(ed::cellMark(0), ' ');
    EXPECT_EQ(ed::cellMark(1), '*');
    EXPECT_EQ(ed::cellMark(2), '2');
    EXPECT_EQ(ed::cellMark(9), '9');
    EXPECT_EQ(ed::cellMark(10), '+');  // one character, so the line keeps its positions
    EXPECT_EQ(ed::cellMark(250), '+');
}

TEST(Plot, CasesSharingACell) {
    // Two cases share the lowest corner and ten the highest, one cell for each kind of mark above
    // a single star.
    const V x = {1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, y = {1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ed::PlotGrid g = ed::plotGrid(x, y);
    EXPECT_EQ(g.cases[0][0], 2);
    EXPECT_EQ(g.cases[19][68], 10);
    std::vector<ed::Line> lines = ed::plotLines(g, {1, " "}, {2, " "}, 1.0);
    EXPECT_EQ(ed::plainText(lines[20]), "    1.0 I 2" + blanks(68));
    EXPECT_EQ(ed::plainText(lines[1]), "    5.0 I " + blanks(68) + "+");
    // 7 for the label, 3 for the " I " and 69 cells: ten cases still take one character.
    EXPECT_EQ(ed::plainText(lines[1]).size(), 79u);
}

TEST(Plot, Refusals) {
    EXPECT_EQ(ed::plotGrid(V{1, 2}, V{1, 2, 3}).fault, Fault::lengthsNotEqual);
    // Two empty columns have equal lengths, yet they get the same fault as unequal ones.
    EXPECT_EQ(ed::plotGrid(V{}, V{}).fault, Fault::lengthsNotEqual);
    // Each axis is tested alone, since a zero range in either one would be divided by.
    EXPECT_EQ(ed::plotGrid(V{4, 4, 4}, V{1, 2, 3}).fault, Fault::identicalValues);
    EXPECT_EQ(ed::plotGrid(V{1, 2, 3}, V{7, 7, 7}).fault, Fault::identicalValues);
    // The range overflows to infinity, although both values are finite.
    EXPECT_EQ(ed::plotGrid(V{-1e308, 1e308}, V{1, 2}).fault, Fault::valuesTooLarge);
}

TEST(Plot, RegressionExtremesAbove9E9) {
    // Starting the minimum from 9E9 would put every case of this column
    // below the grid's first line.
    const V x = {2e10, 3e10, 4e10}, y = {1, 2, 3};
    ed::PlotGrid g = ed::plotGrid(x, y);
    ASSERT_EQ(g.fault, Fault::none);
    EXPECT_EQ(g.minX, 2e10);
    EXPECT_EQ(g.cases[0][0], 1);
    EXPECT_EQ(g.cases[19][68], 1);
    const V low = {-3e10, -2e10};
    // The mirror case: a maximum started from a fixed value above the data would stay there
    // instead of dropping to -2e10.
    EXPECT_EQ(ed::plotGrid(V{1, 2}, low).maxY, -2e10);
}

}  // namespace
