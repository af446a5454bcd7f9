// The report, group test and histogram as CSV records, against figures
// worked by hand from the five-pair example and the tables' own examples.
#include "stats/report_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// table -> statistic -> value, from records without quoted fields; a
// figure written twice fails.
using Figures = std::map<std::string, std::map<std::string, double>>;

// Splits each line at its commas and files the value under table and statistic. A non-empty row
// field goes in front of the statistic, so row 1 with "mean" becomes "1 mean". A quoted field
// holding a comma would break the split. count receives the number of records passed in, also
// those dropped for a wrong field count.
Figures figuresOf(const std::vector<common::CsvRecord>& records, std::size_t* count = nullptr) {
    Figures f;
    for (const auto& r : records) {
        std::string line = r.line();
        // The last two characters must be CR LF. A line shorter than two characters makes the
        // start position wrap round, and substr then throws.
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        std::vector<std::string> fields;
        std::stringstream s(line.substr(0, line.size() - 2));
        // getline yields no field after a final comma, so a record with an empty value gives six
        // fields and fails the count below.
        for (std::string field; std::getline(s, field, ',');) fields.push_back(field);
        EXPECT_EQ(fields.size(), 7u) << line;
        if (fields.size() != 7) continue;
        const std::string at = fields[1].empty() ? fields[5] : fields[1] + " " + fields[5];
        // Checked before the value is stored, since the assignment below would silently overwrite
        // the earlier figure.
        EXPECT_EQ(f[fields[0]].count(at), 0u) << line;
        f[fields[0]][at] = std::stod(fields[6]);
    }
    if (count) *count = records.size();
    return f;
}

// Comparing the sizes makes an unexpected extra figure fail as well as an absent one. The
// tolerance is relative above 1 and absolute below it: 55 may be off by 5.5e-12, 0.6 by 1e-13.
void expectFigures(const std::map<std::string, double>& got, const std::vector<std::pair<std::string, double>>& want) {
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [name, value] : want) {
        auto it = got.find(name);
        if (it == got.end()) {
            ADD_FAILURE() << "no " << name;
            continue;
        }
        EXPECT_NEAR(it->second, value, 1e-13 * std::max(1.0, std::fabs(value))) << name;
    }
}

// HEIGHT 1..5, WEIGHT 2 4 5 4 5. Sxx 10, Syy 6, Sxy 6: r = sqrt(0.6), t =
// sqrt(4.5) on 3 df; y = 2.2 + 0.6 x; Welch's t = 1 / sqrt(0.8) on
// 0.64 / 0.085 df. The p values are R's (2 * pt(-t, df), df 8 for Welch's).
TEST(ReportRecords, MeasuresPairsAndTheDifferenceOfMeans) {
    stats::SortBuffer work;
    const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2, 4, 5, 4, 5};
    // The -1 after each column is its missing-value code. It occurs in neither column, so all five
    // pairs count.
    const auto f = figuresOf(stats::reportRecords(stats::computeReport("DATA.TXT", 5, "HEIGHT", x, -1, "WEIGHT", y, -1, work)));
    // Two tables of measures, one for the pairs and one for the t-test.
    ASSERT_EQ(f.size(), 4u);
    // No mode is listed because 1 to 5 occur once each, and the size check would fail if one were
    // written. For the kurtosis, the fourth powers of the deviations are 16 + 1 + 0 + 1 + 16 = 34,
    // and 34 / 5 is divided by the squared sample variance 2.5 * 2.5, giving 1.088 - 3 = -1.912.
    expectFigures(f.at("measures of HEIGHT"),
                  {{"n", 5}, {"missing values", 0}, {"mean", 3}, {"median", 3}, {"minimum", 1}, {"maximum", 5},
                   {"range", 4}, {"first quartile", 1.5}, {"third quartile", 4.5}, {"interquartile range", 3},
                   {"variance", 2}, {"standard deviation population", std::sqrt(2.0)},
                   {"standard deviation sample", std::sqrt(2.5)}, {"standard error of the mean", std::sqrt(0.5)},
                   {"skewness", 0}, {"kurtosis", (34.0 / 5) / (2.5 * 2.5) - 3}, {"sum", 15}, {"sum of squares", 55}});
    // 4 and 5 occur twice each: the smaller is the mode.
    EXPECT_EQ(f.at("measures of WEIGHT").at("mode"), 4);
    EXPECT_EQ(f.at("measures of WEIGHT").at("mean"), 4);
    // p is compared with itself here, which only keeps the figure count right. Its value is
    // checked below with a wider tolerance, because the reference has just ten decimals.
    expectFigures(f.at("pairs of HEIGHT and WEIGHT"),
                  {{"valid pairs", 5}, {"sum x", 15}, {"sum y", 20}, {"sum of squares x", 55}, {"sum of squares y", 86},
                   {"sum xy", 66}, {"r", std::sqrt(0.6)}, {"t", std::sqrt(4.5)}, {"df", 3},
                   {"p", f.at("pairs of HEIGHT and WEIGHT").at("p")}, {"intercept", 2.2}, {"slope", 0.6}});
    EXPECT_NEAR(f.at("pairs of HEIGHT and WEIGHT").at("p"), 0.1240270627, 1e-9);
    const auto& d = f.at("t-test of HEIGHT and WEIGHT");
    // The means differ by 1. The squared standard errors are 2.5 / 5 = 0.5 and 1.5 / 5 = 0.3,
    // together 0.8, so df is 0.64 / (0.25 / 4 + 0.09 / 4), about 7.53.
    expectFigures(d, {{"t", 1 / std::sqrt(0.8)}, {"df", 0.64 / 0.085}, {"p", d.at("p")}});
    EXPECT_NEAR(d.at("p"), 0.2959993049, 1e-9);
}

TEST(ReportRecords, OneVariableAndUndefinedFiguresLeftOut) {
    stats::SortBuffer work;
    const std::vector<double> x = {7, 7, 9};
    std::size_t count = 0;
    // Four cases are announced but only three values passed, which comes out as one missing value.
    // With nullopt for the second name, its column and missing code play no part.
    const auto f = figuresOf(stats::reportRecords(stats::computeReport("D.TXT", 4, "A", x, -1, std::nullopt, {}, 0, work)), &count);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f.at("measures of A").at("mode"), 7);
    EXPECT_EQ(f.at("measures of A").at("missing values"), 1);
    // The 18 figures listed for HEIGHT above, plus the mode that 7, occurring twice, provides.
    EXPECT_EQ(count, 19u);
}

// The group table's example: group 1 mean 12, sd 2; group 2 mean 24, sd
// sqrt 28; t = 12 / sqrt(32 / 3).
TEST(GroupRecords, EachGroupThenTheDifference) {
    // x decides the group and y is measured: the range 1 to 3 selects 10, 12 and 14, the range 4
    // to 6 selects 20, 22 and 30. Both ends of a range belong to it.
    const std::vector<double> x = {1, 2, 3, 4, 5, 6}, y = {10, 12, 14, 20, 22, 30};
    const stats::GroupRange ranges[2] = {{1, 3}, {4, 6}};
    const std::string names[2] = {"LOW", "HIGH"};
    const auto f = figuresOf(stats::groupRecords("SCORE", "Y", names, ranges, stats::groupTest(x, -1, y, -1, ranges[0], ranges[1])));
    const auto& g = f.at("group t-test of SCORE by Y");
    // Welch's df from the squared standard errors 4/3 and 28/3, each with 2 degrees of freedom:
    // 113.78 / (0.89 + 43.56) = 2.56.
    const double df = (32.0 / 3) * (32.0 / 3) / ((4.0 / 3) * (4.0 / 3) / 2 + (28.0 / 3) * (28.0 / 3) / 2);
    expectFigures(g, {{"1 minimum", 1}, {"1 maximum", 3}, {"1 n", 3}, {"1 mean", 12}, {"1 standard deviation", 2},
                      {"1 standard error of the mean", 2 / std::sqrt(3.0)}, {"2 minimum", 4}, {"2 maximum", 6},
                      {"2 n", 3}, {"2 mean", 24}, {"2 standard deviation", std::sqrt(28.0)},
                      {"2 standard error of the mean", std::sqrt(28.0 / 3)}, {"t", 12 / std::sqrt(32.0 / 3)},
                      {"df", df}, {"p", g.at("p")}});
    // The expected p is known to four decimals, so the tolerance is half a unit of the fourth.
    EXPECT_NEAR(g.at("p"), 0.0349, 5e-5);
    // A group too small for a figure leaves it out, and the t-test too.
    const stats::GroupRange small[2] = {{1, 1}, {9, 9}};
    // The range 1 to 1 selects the single value 10, which has a mean but no deviation. Nothing
    // lies in 9 to 9, so that group keeps only its bounds and an n of 0.
    const auto s = figuresOf(stats::groupRecords("SCORE", "Y", names, small, stats::groupTest(x, -1, y, -1, small[0], small[1])));
    expectFigures(s.at("group t-test of SCORE by Y"),
                  {{"1 minimum", 1}, {"1 maximum", 1}, {"1 n", 1}, {"1 mean", 10}, {"2 minimum", 9}, {"2 maximum", 9},
                   {"2 n", 0}});
}

// The five wide classes of the histogram table's example.
TEST(HistogramRecords, ClassesFromTheTopDown) {
    std::vector<double> v;
    for (int i = 1; i <= 10; ++i) v.push_back(i);
    v.push_back(0);  // missing
    // After the values come the missing code 0, the lowest and highest value, and the number of
    // classes.
    const stats::Histogram h(v, 0, 1, 10, 5);
    std::string got;
    for (const auto& r : stats::histogramRecords({"SCORE", "Test score", true, 10, 11}, h)) got += r.line();
    std::string want;
    // Each row is class number, lower bound, upper bound and count. The lowest class starts at 0
    // but counts only the 1, since the 0 in the data is the missing code.
    const int bounds[5][4] = {{5, 8, 10, 3}, {4, 6, 7, 2}, {3, 4, 5, 2}, {2, 2, 3, 2}, {1, 0, 1, 1}};
    for (const auto& b : bounds) {
        // The four commas after the class number close the row and leave the row label, column and
        // column label empty.
        const std::string at = "histogram of SCORE," + std::to_string(b[0]) + ",,,,";
        // Ten valid cases make each case 10 percent, hence the count times 10.
        want += at + "lower," + std::to_string(b[1]) + "\r\n" + at + "upper," + std::to_string(b[2]) + "\r\n" + at +
                "count," + std::to_string(b[3]) + "\r\n" + at + "percent," + std::to_string(b[3] * 10) + "\r\n";
    }
    // The totals belong to no class, so the row is empty too and five commas follow the table
    // name. They come after the last class.
    want += "histogram of SCORE,,,,,valid cases,10\r\nhistogram of SCORE,,,,,missing cases,1\r\n";
    EXPECT_EQ(got, want);
}

}  // namespace
