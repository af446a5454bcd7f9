// TDIStribution, CHID, CORRelate, REGRess, TTEST, TINTerval, TWOSample,
// POOLed and MANN-Whitney.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/chisq.h"
#include "common/format.h"
#include "worksheet/column_values.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/math/correlation.h"
#include "worksheet/math/order.h"
#include "worksheet/math/ranksum.h"
#include "worksheet/math/student.h"
#include "worksheet/math/ttests.h"
#include "worksheet/results.h"
#include "worksheet/session.h"

namespace worksheet {

using common::fixed;
using namespace stats_detail;
namespace wm = worksheet::math;

// Takes the one-tailed probability and doubles it for the second line: 0.0312 prints as 0.0312 and
// 0.0624. Callers must not pass a probability that is already two-tailed.
void stats_detail::probabilityBlock(Session& s, std::int64_t nu, double p) {
    s.out.line();
    s.out.line("Probability with " + fixed(static_cast<double>(nu), 4, 0) + " degrees of freedom is :");
    s.out.line();
    s.out.line(fixed(p, 6, 4) + " (1-tailed test)");
    s.out.line(fixed(2 * p, 6, 4) + " (2-tailed test)");
    s.out.line();
}

namespace {

// Degrees of freedom as typed: a whole number from 1 up to limit, else 0.
std::int64_t wholeDegrees(double v, double limit) {
    // Written as a negated range so that a value that is not a number fails too. The range is
    // tested before the cast, so the result fits the integer; 2.5 fails the second test and gives
    // 0.
    if (!(v >= 1 && v <= limit) || v != std::trunc(v)) return 0;
    return static_cast<std::int64_t>(v);
}

// Must be given the limit that wholeDegrees was given, since the message states it.
void badDegrees(Session& s, double limit) {
    s.refuse("ERROR!  Degrees of freedom must be a whole number from 1 to " + fixed(limit, 0, 0));
}

// Takes the place of probabilityBlock where a statistic has no degrees of freedom left.
void noProbability(Session& s) {
    s.out.line();
    s.out.line("No probability: 0 degrees of freedom");
    s.out.line();
}

// Both first listed columns hold n values, n > 0.
bool equalLengths(Session& s, std::int64_t& n) {
    // The count goes back to the caller through n. On false the refusal has already been reported,
    // so the caller just returns.
    n = s.ws[static_cast<int>(s.cmd.column(0))].count();
    if (n == 0 || n != s.ws[static_cast<int>(s.cmd.column(1))].count()) {
        s.lengthsNotEqual();
        return false;
    }
    return true;
}

}  // namespace

// Just below 2 to the power 53, about 9.007e15, above which neighbouring whole numbers can no
// longer be told apart in a double.
constexpr double kMaxNu = 9.0e15;  // whole numbers a real holds exactly

// VALUE1 is the t value and VALUE2 the degrees of freedom, which are checked before the
// distribution is called.
void cmdTDistribution(Session& s, const CommandRow&) {
    const std::int64_t nu = wholeDegrees(s.cmd.value(1), kMaxNu);
    if (nu == 0) return badDegrees(s, kMaxNu);
    probabilityBlock(s, nu, wm::TDistribution(s.cmd.value(0), nu));
}

void cmdChiDistribution(Session& s, const CommandRow&) {
    // The limit is lower than for t because ChiSquareTail takes its degrees of freedom as an int;
    // within it the cast below keeps the value.
    const std::int64_t nu = wholeDegrees(s.cmd.value(1), INT_MAX);
    if (nu == 0) return badDegrees(s, INT_MAX);
    const double p = common::ChiSquareTail(s.cmd.value(0), static_cast<int>(nu));
    s.out.line();
    s.out.line("Probability = " + fixed(p, 8, 4));
    s.out.line();
}

namespace {

// Keeps the column numbers beside the result, so that the commands can name the columns in their
// messages.
struct Pair {
    long long cx, cy;
    wm::Correlation c;
};

// The shared first step of CORRelate and REGRess. On false the refusal is already reported and p
// has not been filled in, so the caller must return without reading it.
bool correlation(Session& s, Pair& p) {
    std::int64_t n = 0;
    if (!equalLengths(s, n)) return false;
    p.cx = s.cmd.column(0), p.cy = s.cmd.column(1);
    const ColumnView x(s.ws[static_cast<int>(p.cx)], n), y(s.ws[static_cast<int>(p.cy)], n);
    p.c = wm::correlate(x.values(), y.values());
    return true;
}

std::string keyed(const Session& s, long long c) { return "C" + std::to_string(c) + " " + s.ws[static_cast<int>(c)].nameKey(); }

}  // namespace

void cmdCorrelate(Session& s, const CommandRow&) {
    Pair p;
    if (!correlation(s, p)) return;
    // Very large values can overflow the sums: 1e200 squared is beyond the range of a double. This
    // is tested first, so that such columns are not reported as having no variation.
    if (!std::isfinite(p.c.suu) || !std::isfinite(p.c.svv) || !std::isfinite(p.c.suv))
        return s.refuse("ERROR!  Values in C" + std::to_string(p.cx) + " and C" + std::to_string(p.cy) + " too large for a correlation");
    if (!p.c.rDefined) {
        // If the first column varies, the second must be the flat one. When both are flat the
        // first is named.
        const long long flat = p.c.suu > 0 ? p.cy : p.cx;
        return s.refuse("ERROR!  No variation in C" + std::to_string(flat) + " - no correlation");
    }
    s.out.line();
    std::string text = "Correlation of " + keyed(s, p.cx) + " with " + keyed(s, p.cy) + " = " + fixed(p.c.r, 5, 4);
    // A t of 2000 or more is left out of this line, but its probability is still printed below.
    if (p.c.tDefined && p.c.t < 2000) text += "   t= " + fixed(p.c.t, 7, 4);
    s.out.line(text);
    if (p.c.tDefined)
        probabilityBlock(s, p.c.df, wm::TDistribution(p.c.t, p.c.df));
    else
        noProbability(s);
}

// The first column is the y of the line and the second its X, which is why a second column without
// variation leaves no line to fit.
void cmdRegress(Session& s, const CommandRow&) {
    Pair p;
    if (!correlation(s, p)) return;
    // Unlike in cmdCorrelate, suu is not tested here.
    if (!std::isfinite(p.c.suv) || !std::isfinite(p.c.svv))
        return s.refuse("ERROR!  Values in C" + std::to_string(p.cx) + " and C" + std::to_string(p.cy) + " too large for a regression");
    if (!p.c.lineDefined) return s.refuse("ERROR!  No variation in C" + std::to_string(p.cy) + " - no regression line");
    s.out.line();
    s.out.line("Regression of " + keyed(s, p.cx) + " on " + keyed(s, p.cy) + " =");
    s.out.line();
    s.out.line("y = " + fixed(p.c.a, 10, 4) + " + " + fixed(p.c.b, 10, 4) + " * X");
    s.out.line();
    // The third result is the line's y at VALUE1: with a = 2, b = 0.5 and VALUE1 = 10 it is 7.
    const double results[] = {p.c.a, p.c.b, p.c.a + p.c.b * s.cmd.value(0)};
    // The three results go to the third, fourth and fifth columns of the command. Each becomes row
    // 1 with a count of 1, and cells further down keep what they held.
    for (std::size_t k = 0; k < 3; ++k) storeValues(s.ws[static_cast<int>(s.cmd.column(2 + k))], {results[k]}, 1);
}

void cmdTTest(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0);
    const Column& col = s.ws[static_cast<int>(cx)];
    const std::int64_t n = col.count();
    if (n == 0) return s.noDataIn(cx);
    const double mu = s.cmd.value(0);
    // Cut towards zero before the comparison, so 0.4 counts as 0 and -1.7 as -1. Anything other
    // than -1, 0 or 1 is passed on as 2, for which the line below prints no relation.
    const double alt = std::trunc(s.cmd.value(1));
    const std::int64_t alternative = alt == 0 ? 0 : alt == -1 ? -1 : alt == 1 ? 1 : 2;
    const ColumnView rows(col, n);
    const auto t = wm::oneSampleTest(rows.values(), mu, alternative);
    // Nothing is printed before this test, so a refused test leaves no half-finished report.
    if (t.refusal != Fault::none) return s.refuse(t.refusal, 0, "C" + std::to_string(cx));
    s.out.line();
    s.out.line("C" + std::to_string(cx) + "  " + col.displayName() + "  n = " + std::to_string(n) + "  mean = " +
               number(t.sample.mean, 12, 6) + " st.dev. = " + number(t.sample.sd, 12, 6));
    const char* vs = alternative == 0 ? " n.e. " : alternative == -1 ? " l.t. " : alternative == 1 ? " g.t. " : "";
    s.out.line("Test of mu = " + number(mu, 10, 5) + " vs. mu" + vs + number(mu, 10, 5));
    s.out.line("t =" + number(t.t, 10, 5));
    s.out.line();
    s.out.line("The test is significant at " + fixed(t.p, 6, 4));
    s.out.line();
}

// VALUE1 is the confidence as a percentage, so 95 and not 0.95. It goes to tInterval as typed and
// is repeated in the heading.
void cmdTInterval(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0);
    const Column& col = s.ws[static_cast<int>(cx)];
    const std::int64_t n = col.count();
    if (n == 0) return s.noDataIn(cx);
    const ColumnView rows(col, n);
    const auto r = wm::tInterval(rows.values(), s.cmd.value(0));
    if (r.refusal != Fault::none) return s.refuse(r.refusal, 0, "C" + std::to_string(cx));
    s.out.line();
    s.out.line("                n     mean      stdev    se mean t-value " + fixed(s.cmd.value(0), 8, 2) +
               " Percent C.I.");
    s.out.line("C" + std::to_string(cx) + " " + col.shownName() + common::integer(n, 4) + number(r.sample.mean, 10, 4) +
               number(r.sample.sd, 10, 4) + number(r.sample.se, 10, 4) + fixed(r.t, 7, 4) + "  (" +
               number(r.lower, 8, 4) + "," + number(r.upper, 10, 4) + " )");
    s.out.line();
}

void cmdTwoSample(Session& s, const CommandRow& row) {
    // TWOSample and POOLed share this handler, and the row's operation tells which was typed. It
    // selects the calculation and the first word of the report.
    const bool pooled = row.op == Op::pooled;
    const long long cx = s.cmd.column(0), cy = s.cmd.column(1);
    const Column &a = s.ws[static_cast<int>(cx)], &b = s.ws[static_cast<int>(cy)];
    // Each column needs data of its own, but the lengths may differ, so each view below takes its
    // own column's count.
    if (a.count() == 0) return s.noDataIn(cx);
    if (b.count() == 0) return s.noDataIn(cy);
    const ColumnView va(a), vb(b);
    const auto r = wm::twoSampleTest(va.values(), vb.values(), s.cmd.value(0), pooled);
    if (r.refusal != Fault::none) return s.refuse(r.refusal, 0, "C" + std::to_string(cx) + " and C" + std::to_string(cy));
    const std::string nx = "C" + std::to_string(cx) + " " + a.displayName(), ny = "C" + std::to_string(cy) + " " + b.displayName();
    s.out.line();
    s.out.line(std::string(pooled ? "Pooled " : "Twosample ") + "t   " + nx + " vs " + " " + ny);
    s.out.line();
    s.out.line("                n     mean     stdev    se mean");
    s.out.line();
    // The label takes four characters, C7 with two blanks or C12 with one, so the two sample lines
    // stay in step.
    auto sampleLine = [&](long long c, const Column& col, const wm::Sample& m) {
        s.out.line("C" + std::to_string(c) + (c < 10 ? "  " : " ") + col.shownName() + common::integer(m.n, 3) +
                   number(m.mean, 10, 4) + number(m.sd, 10, 4) + number(m.se, 10, 4));
    };
    sampleLine(cx, a, r.first);
    sampleLine(cy, b, r.second);
    s.out.line();
    // The interval is for the first mean minus the second, in the order the columns were typed.
    s.out.line(fixed(r.confidence, 4, 2) + " PCT C.I. for mu " + nx + " - " + ny + " : (" + number(r.lower, 8, 3) +
               "," + number(r.upper, 8, 3) + " )");
    s.out.line("ttest mu " + nx + " = mu " + ny + "(vs n.e.) : ");
    s.out.line();
    // The alternative is "not equal", so the one-tailed r.p is doubled here.
    s.out.line("T= " + number(r.t, 6, 3) + " p =" + fixed(2 * r.p, 7, 4) + " approx. d.f.= " +
               fixed(static_cast<double>(r.df), 5, 0));
    s.out.line();
}

// Ranks the values of both columns together, tests the rank sums, and leaves the joined values and
// their ranks in the worksheet.
void cmdMannWhitney(Session& s, const CommandRow&) {
    const long long cx = s.cmd.column(0), cy = s.cmd.column(1);
    const Column &a = s.ws[static_cast<int>(cx)], &b = s.ws[static_cast<int>(cy)];
    const std::int64_t n1 = a.count(), n2 = b.count();
    if (n1 == 0) return s.noDataIn(cx);
    if (n2 == 0) return s.noDataIn(cy);
    // The joined values are stored in a single column, so together they must fit in MaxRows;
    // exactly MaxRows is accepted.
    if (n1 + n2 > MaxRows)
        return s.refuse("ERROR!  C" + std::to_string(cx) + " and C" + std::to_string(cy) + " hold more than " + std::to_string(MaxRows) +
                        " values together");
    const ColumnView va(a, n1), vb(b, n2);
    auto joined = wm::joinForRanking(va.values(), vb.values());
    auto ranks = wm::rankAverage(joined);
    const auto t = wm::rankSumTest(ranks, n2);
    const double total = static_cast<double>(n1 + n2);
    // The results go to two fixed columns, 0 and kConstantColumn, not to ones named in the
    // command, and overwrite the first n1 + n2 rows there. The test has finished with its inputs
    // by now.
    storeValues(s.ws[0], joined, total);
    storeValues(s.ws[kConstantColumn], ranks, total);
    s.out.line();
    s.out.line("Rank sums" + fixed(t.r1, 9, 2) + fixed(t.r2, 9, 2));
    s.out.line("u1,u2 :" + fixed(t.u1, 11, 2) + fixed(t.u2, 9, 2));
    s.out.line();
    s.out.line("T =" + fixed(t.t, 17, 4));
    if (t.pDefined)
        probabilityBlock(s, t.df, t.p);
    else
        noProbability(s);
}

}  // namespace worksheet
