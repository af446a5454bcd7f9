// The selection rule and the typed limits.
#include <gtest/gtest.h>

#include <optional>

#include "cases/selection.h"
#include "tests/support/testdir.h"

namespace {

using cases::Selection;

// One row of the rule table; what is printed when the row fails, so it has to tell the rows apart.
struct RuleCase {
    const char* what;
    Selection sel;
    std::optional<std::int16_t> v;
    bool written;
};

// The missing code defaults to 9, so a row testing 9 meets the missing-value rule before the
// range. The field number stays 1; tests that split a line must set it themselves.
Selection range(double lo, double hi, bool include, bool includeMissing = false, std::int16_t missing = 9) {
    Selection s;
    s.minimum = lo;
    s.maximum = hi;
    s.include = include;
    s.includeMissing = includeMissing;
    s.missing = missing;
    return s;
}

// Rows with the missing code inside the range, or outside an excluded one, would give the opposite
// answer if the range were tested first.
const RuleCase kRules[] = {
    {"inside, include", range(2, 3, true), 2, true},
    {"upper limit, include", range(2, 3, true), 3, true},
    {"below, include", range(2, 3, true), 1, false},
    {"inside, exclude", range(2, 3, false), 3, false},
    {"above, exclude", range(2, 3, false), 4, true},
    {"missing, not included", range(2, 3, false), 9, false},
    {"missing, included", range(2, 3, true, true), 9, true},
    {"missing inside the range, not included", range(0, 10, true), 9, false},
    {"missing outside an excluded range, not included", range(2, 3, false), 9, false},
    {"half limits take 2 only", range(1.5, 2.5, true), 2, true},
    {"half limits leave 1", range(1.5, 2.5, true), 1, false},
    {"half limits leave 3", range(1.5, 2.5, true), 3, false},
    {"minimum above maximum, include", range(3, 1, true), 2, false},
    {"minimum above maximum, exclude", range(3, 1, false), 2, true},
    {"no field, exclude", range(2, 3, false), std::nullopt, false},
    {"no field, missing included", range(2, 3, true, true, 0), std::nullopt, false},
    {"negative values", range(-5, -1, true, false, 0), -3, true},
};

TEST(SelectionRule, Table) {
    for (const RuleCase& c : kRules) EXPECT_EQ(cases::selects(c.sel, c.v), c.written) << c.what;
}

TEST(SelectionRule, FieldOfARecordLine) {
    EXPECT_EQ(cases::fieldValue("1, 2;3", 2), std::optional<std::int16_t>(2));
    EXPECT_EQ(cases::fieldValue("1 ,2", 2), std::optional<std::int16_t>(0));  // the comma opens field 2
    EXPECT_EQ(cases::fieldValue("1,2", 3), std::nullopt);
    // A field that is present but not an integer gives 0, not nullopt, so its record still goes
    // through the range test.
    EXPECT_EQ(cases::fieldValue("1,2.5", 2), std::optional<std::int16_t>(0));
    EXPECT_EQ(cases::fieldValue("", 1), std::nullopt);
}

// A line the reader cut is not a whole record: copying it would corrupt the
// sub-file, so nothing is written.
TEST(CopyPass, RegressionLineCutByTheReaderWasCopiedAsIfWhole) {
    testing_support::TempDir d;
    // The middle line has 102 characters, too long for the 64-byte reader below. The last line
    // would be selected if the pass went on after the cut.
    d.write("DATA.TXT", "1,2\r\n" + std::string(100, '7') + ",2\r\n2,2\r\n");
    platform::LineReader in(64);
    ASSERT_TRUE(in.open("DATA.TXT"));
    platform::ReplacingFile out;
    ASSERT_TRUE(out.create("SUB.TXT"));
    Selection s = range(0, 10, true);
    s.field = 2;
    int records = 0;
    // The size passed must match the reader's, since a cut is recognised only by a line at least
    // that long.
    cases::CopyResult r = cases::copySelected(in, 64, out, s, [&] { ++records; });
    EXPECT_TRUE(r.lineTooLong);
    // Only the first line is counted; the pass returns before it counts the cut one.
    EXPECT_EQ(records, 1);
    // The first record had already gone to out, so the pass alone does not undo it: the caller has
    // to abandon the file.
    out.abandon();
    EXPECT_FALSE(d.exists("SUB.TXT"));
}

TEST(CopyPass, WholeLinesBeyondTheSplitLimitAreCopied) {
    testing_support::TempDir d;
    // Field 2 is 2 and selects the record; the 400 digits after it must still be copied in full.
    const std::string longLine = "1,2," + std::string(400, '5');
    d.write("DATA.TXT", longLine + "\n\n   \n3,4\n");
    platform::LineReader in;
    ASSERT_TRUE(in.open("DATA.TXT"));
    platform::ReplacingFile out;
    ASSERT_TRUE(out.create("SUB.TXT"));
    Selection s = range(2, 2, true);
    s.field = 2;
    cases::CopyResult r = cases::copySelected(in, 1 << 20, out, s, [] {});
    ASSERT_TRUE(out.commit());
    // The record 3,4 is counted but not written, as 4 lies outside 2 to 2.
    EXPECT_EQ(r.records, 2);  // blank lines are no records
    EXPECT_EQ(r.written, 1);
    // The input line ended in a bare newline; the copy ends in CR LF.
    EXPECT_EQ(d.read("SUB.TXT"), longLine + "\r\n");
}

}  // namespace
