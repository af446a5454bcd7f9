// The data file's layout at its edges: an empty worksheet, a column that
// holds only a display code, and merging above a column's count.
#include <gtest/gtest.h>

#include "worksheet/wsfile.h"

namespace {

using namespace worksheet;

std::string encode(const Worksheet& ws, std::vector<std::string>& names) {
    std::string bytes;
    bool failed = false;
    encodeWorksheet(
        ws,
        [&](std::string_view b) {
            bytes += b;
            return true;
        },
        names, failed);
    EXPECT_FALSE(failed);
    return bytes;
}

TEST(WorksheetFile, AnEmptyWorksheetIsSpanZeroToZero) {
    Worksheet ws;
    std::vector<std::string> names;
    std::string bytes = encode(ws, names);
    EXPECT_EQ(bytes, std::string(24, '\0'));  // f, l, C0's count and count cell
    EXPECT_EQ(names, std::vector<std::string>{" "});
    MemorySource src(bytes);
    DecodedWorksheet back;
    std::string why;
    EXPECT_TRUE(decodeWorksheet(src, back, why)) << why;
}

TEST(WorksheetFile, ARoundTripKeepsCodesAndEmptyColumnsWithACode) {
    Worksheet ws;
    ws[3].setCell(1, 2.5);
    ws[3].setCell(2, -7);
    ws[3].setCount(2);
    ws[3].setDecimalsCode(4);
    ws[6].setDecimalsCode(9);  // no values, but a code: the column counts as holding data
    ws.nameColumn(6, "six");
    std::vector<std::string> names;
    std::string bytes = encode(ws, names);
    MemorySource src(bytes);
    DecodedWorksheet back;
    std::string why;
    ASSERT_TRUE(decodeWorksheet(src, back, why)) << why;
    EXPECT_EQ(back.first, 3);
    EXPECT_EQ(back.last, 6);
    Worksheet other;
    other[3].setCell(5, 99);  // above the file's count: kept
    mergeWorksheet(other, std::move(back));
    applyNames(other, 3, 6, names);
    EXPECT_EQ(other[3].count(), 2);
    EXPECT_EQ(other[3].decimalsCode(), 4);
    EXPECT_EQ(other[3].cell(2), -7);
    EXPECT_EQ(other[3].cell(5), 99);
    EXPECT_EQ(other[6].decimalsCode(), 9);
    EXPECT_EQ(other[6].nameKey(), "'six'     ");
    std::vector<std::string> again;
    EXPECT_EQ(encode(other, again), bytes);
}

}  // namespace
