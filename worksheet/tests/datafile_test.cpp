// FREAd's reading of a plain data file into columns, as a table of files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "worksheet/datafile.h"
#include "worksheet/worksheet.h"

namespace {

using worksheet::DataFileColumns;
using worksheet::Fault;
using Cells = std::vector<double>;

// What readDataLines returned, together with the lines it passed to its echo callback, so that a
// test can check both.
struct Read {
    DataFileColumns columns;
    std::vector<std::string> echoed;
};

Read readLines(const std::vector<std::string>& lines, int start) {
    // next lives outside the lambda because the reader is called once per line and must go on
    // where it stopped; false tells it that the lines are over. The views point into lines, which
    // outlives the call, while echoed keeps copies.
    std::size_t next = 0;
    Read r;
    r.columns = worksheet::readDataLines(
        [&](std::string_view& line) {
            if (next == lines.size()) return false;
            line = lines[next++];
            return true;
        },
        start, 4, [&](std::string_view line) { r.echoed.emplace_back(line); });
    return r;
}

TEST(DataFile, LinesIntoColumns) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int start;
        std::map<int, Cells> cells;  // count cell, then rows 1..n
        // Follows the last row read, not the widest: after the rows "1 2" and "3" from C1 it is 1,
        // though C2 holds a value.
        int lastColumn;
        std::size_t echoed;
        bool dropped = false;
    } const cases[] = {
        {"separators", {"1; 2, 3"}, 4, {{4, {1, 1}}, {5, {1, 2}}, {6, {1, 3}}}, 6, 1},
        {"a heading is no row", {"AGE SEX", "1 2", "3"}, 1, {{1, {2, 1, 3}}, {2, {1, 2}}}, 1, 3},
        {"a row without a field holds 0", {"1 2", "3", "4 5"}, 1, {{1, {3, 1, 3, 4}}, {2, {3, 2, 0, 5}}}, 2, 3},
        {"an empty line ends the file", {"1", "", "2"}, 1, {{1, {1, 1}}}, 1, 1},
        {"a lone TAB ends the file", {"1", "\t", "2"}, 1, {{1, {1, 1}}}, 1, 1},
        {"fields beyond C46", {"1 2 3"}, 45, {{45, {1, 1}}, {46, {1, 2}}}, 46, 1, true},
        {"no data", {"heading only"}, 1, {}, -1, 1},
    };
    for (const Case& c : cases) {
        const Read r = readLines(c.lines, c.start);
        EXPECT_EQ(r.columns.fault, Fault::none) << c.what;
        for (int col = 0; col < worksheet::kColumns; ++col) {
            const auto want = c.cells.find(col);
            // Each column of the worksheet is compared, so a stray value fails too; a column that
            // got nothing must be empty, without even a count cell.
            EXPECT_EQ(r.columns.cells[static_cast<std::size_t>(col)], want == c.cells.end() ? Cells{} : want->second)
                << c.what << ": C" << col;
        }
        EXPECT_EQ(r.columns.lastColumn, c.lastColumn) << c.what;
        EXPECT_EQ(r.echoed.size(), c.echoed) << c.what;
        EXPECT_EQ(r.columns.dropped, c.dropped) << c.what;
    }
}

TEST(DataFile, RegressionANumberBeyondARealWasReadAsInfinity) {
    const Read r = readLines({"1", "AGE", "2 1e39", "3"}, 1);
    EXPECT_EQ(r.columns.fault, Fault::numberOutOfRange);
    EXPECT_EQ(r.columns.faultLine, 3);
    EXPECT_EQ(r.echoed.size(), 3u);
    // The largest a 6-byte real holds is still read.
    EXPECT_EQ(readLines({"1.7e38 -1.7e38"}, 1).columns.fault, Fault::none);
}

}  // namespace
