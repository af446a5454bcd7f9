// PICK, RECOde, CHOOse, OMIT, JOIN, PUT, DELEte and the column checks of
// COPY and ERASe, from the worked examples.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "worksheet/edit/columns.h"
#include "worksheet/edit/select.h"

namespace {

using worksheet::Fault;
namespace ed = worksheet::edit;
using V = std::vector<double>;

const V fiveRows = {10, 20, 30, 40, 50};

struct PickCase {
    double value1, value2;
    V expected;
};

TEST(Pick, RowsFromValue1ToValue2OrFromOne) {
    const std::vector<PickCase> cases = {
        {3, 0, {10, 20, 30}},       // PICK 3 C1 C2
        {2, 4, {20, 30, 40}},       // PICK 2 4 C1 C2
        {4.9, 5.2, {40, 50}},       // whole parts
        {4, 9, {40, 50}},           // beyond the length: the rows it holds
        {0, 2, {10, 20}},           // row 0 is the count cell, never a value
        {-3, 1, {10}},
    };
    for (const PickCase& c : cases) {
        ed::Selection s = ed::pick(c.value1, c.value2, fiveRows, std::nullopt);
        EXPECT_EQ(s.fault, Fault::none) << c.value1 << " " << c.value2;
        EXPECT_EQ(s.first, c.expected) << c.value1 << " " << c.value2;
    }
    EXPECT_EQ(ed::pick(6, 9, fiveRows, std::nullopt).fault, Fault::noRows);
    EXPECT_EQ(ed::pick(4, 2, fiveRows, std::nullopt).fault, Fault::noRows);
    EXPECT_EQ(ed::pick(1, 3, V{}, std::nullopt).fault, Fault::noRows);
}

TEST(Pick, FourColumnsTakeTheSameRowsOfBoth) {
    const V y = {1, 2, 3};
    ed::Selection s = ed::pick(2, 4, fiveRows, y);
    EXPECT_EQ(s.first, (V{20, 30, 40}));
    EXPECT_EQ(s.second, (V{2, 3}));  // Cy holds only rows 2 and 3 of them
}

TEST(Recode, WholeBoundsInclusiveAndDecimalNewValue) {
    EXPECT_EQ(ed::recode(1, 3, V{1, 2, 5}, 0), (V{0, 0, 5}));  // RECO 1 3 C1 0 C2
    // Bounds 1.7 and 3.2 are whole 1 and 3, so 3.5 passes unchanged.
    EXPECT_EQ(ed::recode(1.7, 3.2, V{0.5, 1, 3, 3.5, 4}, 2.5), (V{0.5, 2.5, 2.5, 3.5, 4}));
    EXPECT_EQ(ed::recode(5, 1, V{1, 3, 5}, 9), (V{1, 3, 5}));  // empty range recodes nothing
    EXPECT_EQ(ed::recode(1, 3, V{}, 0), V{});
}

TEST(ChooseOmit, TwoAndFourColumnForms) {
    const V x = {2, 1, 5, 2, 7, 3};
    const V y = {10, 20, 30, 40, 50, 60};
    // CHOO 2 C1 C2: a VALUE2 of 0 selects the values equal to VALUE1.
    EXPECT_EQ(ed::choose(2, 0, x, std::nullopt).first, (V{2, 2}));
    EXPECT_EQ(ed::choose(1.5, 3, x, std::nullopt).first, (V{2, 2, 3}));  // bounds keep decimals
    ed::Selection in = ed::choose(2, 5, x, y);
    EXPECT_EQ(in.first, (V{2, 5, 2, 3}));
    EXPECT_EQ(in.second, (V{10, 30, 40, 60}));
    // OMIT 2 5 C1 C2 C3 C4: the rows whose C1 lies outside 2..5.
    ed::Selection out = ed::omit(2, 5, x, y);
    EXPECT_EQ(out.first, (V{1, 7}));
    EXPECT_EQ(out.second, (V{20, 50}));
    EXPECT_EQ(ed::choose(8, 9, x, y).first, V{});  // none chosen: empty destinations
    EXPECT_EQ(ed::omit(2, 5, x, V{1, 2}).fault, Fault::lengthsNotEqual);
}

TEST(Join, SecondColumnThenFirst) {
    // JOIN C1 C2 with C1 = 1, 2 and C2 = 7 makes C2 = 7, 1, 2.
    EXPECT_EQ(ed::join(V{1, 2}, V{7}, 10).values, (V{7, 1, 2}));
    EXPECT_EQ(ed::join(V{1, 2}, V{}, 10).values, (V{1, 2}));
    EXPECT_EQ(ed::join(V{1, 2}, V{7, 8, 9}, 5).values.size(), 5u);
    EXPECT_EQ(ed::join(V{1, 2}, V{7, 8, 9, 10}, 5).fault, Fault::tooLong);
}

TEST(Join, RegressionDestinationEqualToTheFirstColumnKeepsItsValues) {
    // JOIN C1 C2 C1: C2's values, then C1's original values, not C2's twice.
    V c1 = {1, 2};
    const V c2 = {7, 8};
    c1 = ed::join(c1, c2, 10).values;
    EXPECT_EQ(c1, (V{7, 8, 1, 2}));
}

TEST(Substitute, RowsOneToMaxRowsOnly) {
    EXPECT_EQ(ed::substituteRow(3, 100).row, 3);  // PUT 9 3 C1
    EXPECT_EQ(ed::substituteRow(3.9, 100).row, 3);
    EXPECT_EQ(ed::substituteRow(100, 100).fault, Fault::none);
    EXPECT_EQ(ed::substituteRow(101, 100).fault, Fault::badRow);
    EXPECT_EQ(ed::substituteRow(-1, 100).fault, Fault::badRow);
}

TEST(Substitute, RegressionRowZeroWouldOverwriteTheCountCell) {
    ed::RowTarget t = ed::substituteRow(0, 100);
    EXPECT_EQ(t.fault, Fault::badRow);
}

TEST(Delete, RemovesTheRowAndClosesTheGap) {
    // DELE 2 C1-C3: each column loses its second row.
    EXPECT_EQ(ed::deleteRow(V{1, 2, 3}, 2), (V{1, 3}));
    EXPECT_EQ(ed::deleteRow(V{4, 5, 6, 7}, 2), (V{4, 6, 7}));
    EXPECT_EQ(ed::deleteRow(V{8, 9}, 2), (V{8}));
    EXPECT_EQ(ed::deleteRow(V{1, 2, 3}, 3.5), (V{1, 2}));
    EXPECT_EQ(ed::deleteRow(V{1, 2, 3}, 4), (V{1, 2, 3}));  // beyond the length
    EXPECT_EQ(ed::deleteRow(V{1, 2, 3}, 0), (V{1, 2, 3}));  // the count cell is no row
    EXPECT_EQ(ed::deleteRow(V{1, 2, 3}, -1), (V{1, 2, 3}));
}

TEST(Delete, RegressionOtherValuesEqualToTheMarkerAreKept) {
    // A column that uses -999.999 as a data value loses only the named row,
    // so columns deleted together stay aligned.
    EXPECT_EQ(ed::deleteRow(V{-999.999, 5, -999.999, 6}, 2), (V{-999.999, -999.999, 6}));
}

TEST(Columns, RangesAndTheWorksheetBounds) {
    EXPECT_EQ(ed::checkColumn(0), Fault::none);
    EXPECT_EQ(ed::checkColumn(46), Fault::none);
    EXPECT_EQ(ed::checkColumn(47), Fault::outsideWorksheet);
    ed::ColumnSpan s = ed::columnSpan(2, 4);  // ERAS C2-C4
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(s.last, 4);
    EXPECT_EQ(ed::columnSpan(4, 2).fault, Fault::backwardRange);
    EXPECT_EQ(ed::columnSpan(40, 50).fault, Fault::outsideWorksheet);
}

TEST(Columns, BlockCopyRoomAndOrder) {
    using Moves = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ed::blockCopyPlan(1, 3, 10).moves, (Moves{{3, 12}, {2, 11}, {1, 10}}));  // COPY C1-C3 C10
    EXPECT_EQ(ed::blockCopyPlan(1, 3, 43).moves.size(), 3u);  // C43..C45 still fit
    ed::BlockCopy full = ed::blockCopyPlan(1, 3, 44);  // COPY C1-C3 C44
    EXPECT_EQ(full.fault, Fault::notEnoughRoom);
    EXPECT_TRUE(full.moves.empty());
    EXPECT_EQ(ed::blockCopyPlan(3, 1, 10).fault, Fault::backwardRange);
}

TEST(Columns, RegressionBlockCopyOntoItselfShiftedCopiesTheOriginals) {
    // COPY C1-C3 C2 done in ascending order would copy C1 into C2, C3 and C4.
    std::vector<V> ws = {{}, {1}, {2}, {3}, {4}};
    for (auto [from, to] : ed::blockCopyPlan(1, 3, 2).moves) ws[static_cast<std::size_t>(to)] = ws[static_cast<std::size_t>(from)];
    EXPECT_EQ(ws, (std::vector<V>{{}, {1}, {1}, {2}, {3}}));
    ws = {{}, {1}, {2}, {3}, {4}};
    for (auto [from, to] : ed::blockCopyPlan(2, 4, 1).moves) ws[static_cast<std::size_t>(to)] = ws[static_cast<std::size_t>(from)];
    EXPECT_EQ(ws, (std::vector<V>{{}, {2}, {3}, {4}, {4}}));
}

TEST(Columns, SelectionsTakeTwoOrFourColumns) {
    // PICK, CHOOse and OMIT: three columns could mean either form.
    EXPECT_EQ(ed::checkSelectionColumns(1), Fault::noDestination);
    EXPECT_EQ(ed::checkSelectionColumns(2), Fault::none);
    EXPECT_EQ(ed::checkSelectionColumns(3), Fault::twoOrFourColumns);
    EXPECT_EQ(ed::checkSelectionColumns(4), Fault::none);
    EXPECT_EQ(ed::checkSelectionColumns(5), Fault::tooManyColumns);
}

}  // namespace
