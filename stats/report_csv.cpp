/*
 * Flattens a report, a group test or a histogram into CSV records, each naming its table, a cell
 * where the table has several, a statistic and a value. The figures come ready-made from the
 * caller; apart from simple differences such as the range, nothing is worked out again. Records
 * appear in the order they are pushed. A figure that is undefined gets no record, so a reader of
 * the CSV has to look statistics up by name and not by position.
 */
#include "stats/report_csv.h"

#include <cmath>

#include "common/format.h"
#include "survey/csv_tables.h"

namespace stats {
namespace {

using survey::tableRecord;
using Records = std::vector<common::CsvRecord>;

// For statistics of a table as a whole: the cell is left empty.
void add(Records& out, const std::string& table, std::string_view statistic, double value) {
    out.push_back(tableRecord(table, {}, statistic, value));
}

// Called once for each variable; the name in the table title is what keeps the records of X and Y
// apart.
void measures(Records& out, const Report& r, const VariableFigures& v) {
    const std::string table = "measures of " + v.name;
    const Measures& m = v.measures;
    const OrderMeasures& o = v.order;
    add(out, table, "n", m.weight);
    // r.cases and m.weight are both counts or both sums of weights, so the difference is in the
    // unit of n.
    add(out, table, "missing values", r.cases - m.weight);
    add(out, table, "mean", m.mean);
    add(out, table, "median", o.median);
    // Without a repeated value there is no mode, and a record holding 0 would look like a real
    // one.
    if (o.hasMode) add(out, table, "mode", o.mode);
    add(out, table, "minimum", m.min);
    add(out, table, "maximum", m.max);
    add(out, table, "range", m.max - m.min);
    add(out, table, "first quartile", o.firstQuartile);
    add(out, table, "third quartile", o.thirdQuartile);
    // The screen's "semi-interquartile range" shows this full difference.
    add(out, table, "interquartile range", o.thirdQuartile - o.firstQuartile);
    add(out, table, "variance", m.variance);
    add(out, table, "standard deviation population", m.sdPopulation);
    add(out, table, "standard deviation sample", m.sdSample);
    add(out, table, "standard error of the mean", m.stdError);
    add(out, table, "skewness", m.skewness);
    add(out, table, "kurtosis", m.kurtosis);
    add(out, table, "sum", m.sum);
    add(out, table, "sum of squares", m.sumSquares);
}

// The test is left out whole when undefined, since t, df and p have no meaning then.
void difference(Records& out, const std::string& table, const MeanDifference& d) {
    if (d.undefined != Undefined::None) return;
    add(out, table, "t", d.t);
    add(out, table, "df", d.df);
    add(out, table, "p", d.p);
}

}  // namespace

Records reportRecords(const Report& r) {
    Records out;
    measures(out, r, r.x);
    // The joint figures are filled only for two variables; going on without Y would also
    // dereference an empty optional.
    if (!r.y) return out;
    measures(out, r, *r.y);
    const std::string vars = r.x.name + " and " + r.y->name;
    const std::string table = "pairs of " + vars;
    const JointFigures& j = r.joint;
    add(out, table, "valid pairs", j.pairs.weight);
    add(out, table, "sum x", j.pairs.sumX);
    add(out, table, "sum y", j.pairs.sumY);
    add(out, table, "sum of squares x", j.pairs.sumSquaresX);
    add(out, table, "sum of squares y", j.pairs.sumSquaresY);
    add(out, table, "sum xy", j.pairs.sumXY);
    const Correlation& k = j.correlation;
    // Three outcomes once r is defined: t, df and p in the normal case; an infinite t with p = 0
    // and no df for a perfect fit; r alone when there are too few pairs.
    if (k.rUndefined == Undefined::None) {
        add(out, table, "r", k.r);
        if (k.tUndefined == Undefined::None) {
            add(out, table, "t", k.t);
            add(out, table, "df", static_cast<double>(k.df));
            add(out, table, "p", k.p);
        } else if (k.tUndefined == Undefined::PerfectFit) {
            // Stands for the "t = infinite" of the second page, which has no finite number to
            // write.
            add(out, table, "t", HUGE_VAL);
            add(out, table, "p", 0);
        }
    }
    // The line has its own flag because it needs only X to vary, while r needs variation in both
    // variables.
    if (j.regression.defined) {
        add(out, table, "intercept", j.regression.a);
        add(out, table, "slope", j.regression.b);
    }
    difference(out, "t-test of " + vars, j.difference);
    return out;
}

Records groupRecords(std::string_view xName, std::string_view yName, const std::string (&groupNames)[2],
                     const GroupRange (&ranges)[2], const GroupTest& t) {
    Records out;
    const std::string table = "group t-test of " + std::string(xName) + " by " + std::string(yName);
    const Group* groups[2] = {&t.first, &t.second};
    for (int g = 0; g < 2; ++g) {
        const Group& k = *groups[g];
        // Groups are numbered from 1, as in the dialogue and the screen table; the number keeps
        // two groups of the same name apart.
        const survey::TableCell cell{std::to_string(g + 1), groupNames[g], "", ""};
        out.push_back(tableRecord(table, cell, "minimum", ranges[g].min));
        out.push_back(tableRecord(table, cell, "maximum", ranges[g].max));
        out.push_back(tableRecord(table, cell, "n", k.n));
        // The same limits as in groupTable: where the screen shows a dash, the record is missing.
        // An empty group still gets its range and an n of 0.
        if (k.n >= 1) out.push_back(tableRecord(table, cell, "mean", k.mean));
        if (k.n >= 2) {
            out.push_back(tableRecord(table, cell, "standard deviation", k.sd));
            out.push_back(tableRecord(table, cell, "standard error of the mean", k.stdError));
        }
    }
    difference(out, table, t.difference);
    return out;
}

Records histogramRecords(const HistogramFigures& f, const Histogram& h) {
    Records out;
    const std::string table = "histogram of " + f.name;
    const int k = h.classes();
    for (int row = 1; row <= k; ++row) {
        // Rows run from the top down but classes are numbered from the bottom up: with 5 classes
        // row 1 is class 5 and row 5 is class 1.
        const survey::TableCell cell{std::to_string(k + 1 - row), "", "", ""};
        const double count = h.rowCount(row);
        out.push_back(tableRecord(table, cell, "lower", h.lower(row)));
        // The upper bound is written only when the screen table shows one too.
        if (h.wide()) out.push_back(tableRecord(table, cell, "upper", h.upper(row)));
        out.push_back(tableRecord(table, cell, "count", static_cast<double>(count)));
        out.push_back(tableRecord(table, cell, "percent", common::shareOf(count, f.valid).value()));
    }
    // Cases of the whole variable, not a sum over the classes.
    add(out, table, "valid cases", f.valid);
    add(out, table, "missing cases", f.cases - f.valid);
    return out;
}

}  // namespace stats
