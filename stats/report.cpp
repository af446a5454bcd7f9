/*
 * Computes the figures for one or two variables and sets them as lines of fixed-width text.
 * computeReport fills a Report, and pageOne and pageTwo turn it into Pages; the group table, the
 * histogram table and the messages are built from figures the caller supplies. Whether r.y holds a
 * variable decides the second column and the joint statistics. Nothing here writes to a screen, so
 * alignment rests on string lengths: a label and the width of the figure behind it have to be
 * changed together.
 */
#include "stats/report.h"

#include "common/format.h"

namespace stats {

using common::fixed;
using common::integer;
using common::wholeCount;
using common::padCut;

namespace {

// One byte per symbol keeps a string's size equal to its width on screen; a multi-byte encoding
// would push the columns behind it to the right.
constexpr char kSigma = '\xE4';    // code page 437
constexpr char kSquared = '\xFD';

std::string sigma(std::string_view what) { return std::string(1, kSigma) + std::string(what); }

std::string line(std::string_view text) { return std::string(kIndent) + std::string(text); }

// The name of X starts at column 50, after 16 + 20 + 13 columns, and that of Y at column 65; the
// figures below them end at columns 56 and 69.
std::string titleLine(const Report& r) {
    return "          File: " + padCut(r.dataFile, 20) + std::string(13, ' ') + padCut(r.x.name, 15) +
           (r.y ? padCut(r.y->name, 10) : std::string(10, ' '));
}

void heading(std::vector<std::string>& out, std::string_view text) {
    out.push_back(line(text));
    out.push_back(line(std::string(text.size(), '~')));
}

// A line with X's figure and, in a two-variable report, Y's.
struct Columns {
    // Both references must outlive the Columns. add appends straight to the page being built, so
    // the order of the calls is the order of the lines.
    const Report& r;
    std::vector<std::string>& out;
    template <class F>
    void add(std::string_view label, F&& figure) {
        // figure gets true for X and false for Y, which lets one function serve the wide X column
        // and the narrower Y column.
        std::string s = line(label) + figure(r.x, true);
        if (r.y) s += figure(*r.y, false);
        out.push_back(std::move(s));
    }
};

// Label and X figure together fill 46 columns behind the indent, and Y takes 13 more. A label of
// 20 goes with the default 26; a longer one needs a smaller xWidth.
std::string real(double v, bool x, int xWidth = 26) { return fixed(v, x ? xWidth : 13, 3); }

// The weighted order measures take n from the measures: one n for every figure.
OrderMeasures ordered(std::span<const double> v, double missing, std::span<const double> weights, const Measures& m,
                      SortBuffer& work) {
    // Empty weights mean an unweighted run. m must come from measure over the same values and
    // weights, so measure has to run first.
    return weights.empty() ? orderMeasures(v, missing, work) : weightedOrderMeasures(v, weights, missing, m.weight, work);
}

}  // namespace

// Each variable is measured and then sorted into work, which the second variable uses again after
// the first. weightNote stays empty here and is left to the caller.
Report computeReport(std::string dataFile, double cases, std::string_view xName, std::span<const double> x,
                     double missingX, std::optional<std::string_view> yName, std::span<const double> y,
                     double missingY, SortBuffer& work, std::span<const double> weights) {
    Report r;
    r.dataFile = std::move(dataFile);
    r.cases = cases;
    r.x.name = std::string(xName);
    r.x.measures = measure(x, missingX, weights);
    r.x.order = ordered(x, missingX, weights, r.x.measures, work);
    if (yName) {
        VariableFigures f;
        f.name = std::string(*yName);
        f.measures = measure(y, missingY, weights);
        f.order = ordered(y, missingY, weights, f.measures, work);
        r.y = std::move(f);
        // Correlation and regression both read these sums, so they come first and the two results
        // rest on the same pairs.
        r.joint.pairs = pairSums(x, missingX, y, missingY, weights);
        r.joint.correlation = correlate(r.joint.pairs);
        r.joint.regression = regress(r.joint.pairs);
        // Taken from each variable's own measures, not from the pairs, so a case with only Y
        // missing still counts for X. It reads r.y, so the move above has to come first.
        r.joint.difference = welch(sampleOf(r.x.measures), sampleOf(r.y->measures));
    }
    return r;
}

Page pageOne(const Report& r) {
    Page p;
    auto& out = p.lines;
    out.push_back(titleLine(r));
    // An empty line stands in for the note, so the lines below keep their places with or without
    // weights.
    out.push_back(r.weightNote.empty() ? "" : line(r.weightNote));
    Columns c{r, out};
    heading(out, "Measures of Central Tendency");
    c.add("Mean                ", [](const VariableFigures& v, bool x) { return real(v.measures.mean, x); });
    c.add("Median              ", [](const VariableFigures& v, bool x) { return real(v.order.median, x); });
    c.add("Mode                ", [](const VariableFigures& v, bool x) {
        // mode means something only when hasMode is set; a 0 printed here would read as a real
        // mode.
        if (!v.order.hasMode) return std::string(x ? "                   None   " : "        None");
        return real(v.order.mode, x);
    });
    out.push_back("");
    heading(out, "Measures of Dispersion");
    c.add("Minimum             ", [](const VariableFigures& v, bool x) { return real(v.measures.min, x); });
    c.add("Maximum             ", [](const VariableFigures& v, bool x) { return real(v.measures.max, x); });
    c.add("Range               ",
          [](const VariableFigures& v, bool x) { return real(v.measures.max - v.measures.min, x); });
    c.add("First Quartile      ", [](const VariableFigures& v, bool x) { return real(v.order.firstQuartile, x); });
    c.add("Third Quartile      ", [](const VariableFigures& v, bool x) { return real(v.order.thirdQuartile, x); });
    // The full difference, though the label says semi-.
    c.add("Semi-Interquartile Range    ", [](const VariableFigures& v, bool x) {
        // The label takes 28 columns, so a width of 18 ends where the other figures do: 28 + 18 =
        // 20 + 26.
        return real(v.order.thirdQuartile - v.order.firstQuartile, x, 18);
    });
    c.add("Variance            ", [](const VariableFigures& v, bool x) { return real(v.measures.variance, x); });
    // This label and the next two take 33 columns, so X gets 13 like Y (33 + 13 = 46) and the flag
    // is not needed.
    c.add("Standard deviation   [population]",
          [](const VariableFigures& v, bool) { return fixed(v.measures.sdPopulation, 13, 3); });
    c.add("Standard deviation   [sample]    ",
          [](const VariableFigures& v, bool) { return fixed(v.measures.sdSample, 13, 3); });
    c.add("Standard Error of the Mean       ",
          [](const VariableFigures& v, bool) { return fixed(v.measures.stdError, 13, 3); });
    out.push_back("");
    heading(out, "Measures of Distribution Shape");
    c.add("Skewness            ", [](const VariableFigures& v, bool x) { return real(v.measures.skewness, x); });
    // Kurtosis has to stay the last line: an open page leaves that line unended, and the prompt
    // follows right behind it.
    c.add("Kurtosis            ", [](const VariableFigures& v, bool x) {
        return real(v.measures.kurtosis, x) + (x ? "" : " ");
    });
    p.open = true;
    return p;
}

std::string differenceLine(const MeanDifference& d) {
    std::string s = "T-Test (difference in means)  ";
    // None goes on to the figures. The default takes every other value, so a new kind of Undefined
    // would be reported as no variation until it gets its own case.
    switch (d.undefined) {
    case Undefined::None: break;
    case Undefined::TooFewCases: return s + "t undefined: one has under 2 values ";
    default: return s + "t undefined: no variation in either ";
    }
    return s + "t = " + fixed(d.t, 7, 3) + "  D.F. =" + fixed(d.df, 7, 2) + "  p = " + fixed(d.p, 6, 4) + " ";
}

Page pageTwo(const Report& r) {
    Page p;
    auto& out = p.lines;
    out.push_back(titleLine(r));
    out.push_back(r.weightNote.empty() ? "" : line(r.weightNote));
    Columns c{r, out};
    heading(out, "Numbers of Cases");
    c.add("N                   ",
          [](const VariableFigures& v, bool x) { return wholeCount(v.measures.weight, x ? 26 : 13); });
    c.add("Missing Values      ", [&r](const VariableFigures& v, bool x) {
        // Both numbers must be in the same unit, records or sums of weights. With 100 cases of
        // which 93 are valid this shows 7.
        return wholeCount(r.cases - v.measures.weight, x ? 26 : 13);
    });
    if (r.y) out.push_back(line("N (valid pairs)     ") + wholeCount(r.joint.pairs.weight, 26));
    out.push_back("");
    heading(out, "Summary Statistics");
    const std::string squared(1, kSquared);
    // The spaces make up for the missing Y label: the label takes 22 columns either way, and 22 +
    // 24 gives the usual 46. The squares below have 23 + 23.
    c.add(sigma("x") + (r.y ? ", " + sigma("y") + std::string(16, ' ') : std::string(20, ' ')),
          [](const VariableFigures& v, bool x) { return fixed(v.measures.sum, x ? 24 : 13, 0); });
    c.add(sigma("x" + squared) + (r.y ? "," + sigma("y" + squared) + std::string(16, ' ') : std::string(20, ' ')),
          [](const VariableFigures& v, bool x) { return fixed(v.measures.sumSquares, x ? 23 : 13, 0); });
    out.push_back("");
    // With one variable the page ends here with open still false, so the prompt starts on a line
    // of its own.
    if (!r.y) return p;

    const JointFigures& j = r.joint;
    // Sums over the valid pairs only. A case with X = 5 and Y missing adds 5 to the sum of X
    // further up but nothing here.
    out.push_back(line(sigma("x, ") + sigma("y  (adjusted : pair-wise deletion)")) + fixed(j.pairs.sumX, 7, 0) +
                  fixed(j.pairs.sumY, 13, 0));
    out.push_back(line(sigma("x" + squared + ",") + sigma("y" + squared + " (adjusted : pair-wise deletion)")) +
                  fixed(j.pairs.sumSquaresX, 7, 0) + fixed(j.pairs.sumSquaresY, 13, 0));
    out.push_back("");
    out.push_back(line(sigma("xy                 ")) + fixed(j.pairs.sumXY, 26, 0));
    out.push_back("");
    heading(out, "Bi-variate Statistics");
    std::string corr = line("Correlation                 r =");
    const Correlation& k = j.correlation;
    // t is derived from r, so tUndefined is looked at only once r is known to be defined.
    if (k.rUndefined != Undefined::None) {
        corr += " undefined: no variation in the pairs";
    } else {
        corr += fixed(k.r, 9, 4);
        if (k.tUndefined == Undefined::TooFewCases) corr += "  t, p undefined: < 3 pairs";
        else if (k.tUndefined == Undefined::PerfectFit) corr += "  t = infinite    p = " + fixed(0, 6, 4);
        else corr += "  t = " + fixed(k.t, 8, 3) + "    p = " + fixed(k.p, 6, 4);
    }
    out.push_back(corr);
    std::string reg = line("Regression    y (") + padCut(r.y->name, 10) + ") = ";
    // The line predicts Y from X. The plus sign is fixed text, so a slope of -0.5 prints as "+
    // -0.500 * x".
    if (j.regression.defined)
        reg += fixed(j.regression.a, 8, 3) + " +" + fixed(j.regression.b, 7, 3) + " * x (" + padCut(r.x.name, 12) + ")";
    else
        reg += "undefined: X constant in the pairs";
    out.push_back(reg);
    out.push_back("");
    out.push_back(line(differenceLine(j.difference)));
    p.open = true;
    return p;
}

std::vector<std::string> groupTable(std::string_view xName, const std::string (&groupNames)[2], const GroupTest& t) {
    std::vector<std::string> out;
    out.push_back("");
    out.push_back(line(padCut(xName, 15)) + "             N      MEAN     STDEV   SE MEAN");
    out.push_back("");
    const Group* groups[2] = {&t.first, &t.second};
    const char* labels[2] = {"Group 1     ", "Group 2     "};
    // A figure a group is too small for shows a dash in its column.
    const std::string none = "         -";
    for (int g = 0; g < 2; ++g) {
        const Group& k = *groups[g];
        std::string s = line(labels[g]) + padCut(groupNames[g], 12) + wholeCount(k.n, 5);
        // An empty group has no mean, and a single value has a mean but no sample deviation, as n
        // - 1 would be 0. Two dashes then keep both columns filled.
        s += k.n >= 1 ? fixed(k.mean, 10, 3) : none;
        s += k.n >= 2 ? fixed(k.sd, 10, 3) + fixed(k.stdError, 10, 3) : none + none;
        out.push_back(std::move(s));
    }
    out.push_back("");
    out.push_back("");
    out.push_back(line(differenceLine(t.difference)));
    return out;
}

std::optional<std::string> timeEstimate(std::int64_t cases) {
    // Exactly 250 cases still give nothing; 1000 cases give 5.0 seconds.
    if (cases <= 250) return std::nullopt;
    // N / 200 seconds: the old machine's pace, kept as the user knows it.
    return "Now performing calculations .. Wait !  approx " + fixed(static_cast<double>(cases) / 200, 4, 1) +
           " seconds";
}

std::string constantMessage(std::string_view name, double value) {
    return "All values in " + std::string(name) + " are identical!   i.e. they are equal to " + fixed(value, 6, 1);
}

Page histogramTable(const HistogramFigures& f, std::string_view dataFile, const Histogram& h) {
    Page p;
    auto& out = p.lines;
    const int k = h.classes();
    const bool wide = h.wide();
    out.push_back(line("Histogram of ") + padCut(f.name, f.first ? 11 : 9) + padCut(f.label, 25) + " File: " +
                  std::string(dataFile));
    out.push_back("");
    out.push_back(line("   CLASSES       COUNT   PERCENT"));
    // The fullest table drops this empty line and puts the total and the missing cases on one
    // line, which saves two lines of screen.
    if (k < kMaxClasses) out.push_back("");
    for (int row = 1; row <= k; ++row) {
        const double count = h.rowCount(row);
        std::string s = line(fixed(h.lower(row), 7, 1));
        s += wide ? "-" + fixed(h.upper(row), 7, 1) + "  " : std::string(8, ' ');
        // The percentage is of the valid cases, the same number the total line shows.
        s += wholeCount(count, 5) + "    " + common::fixedShare(common::shareOf(count, f.valid), 5, 1) + "%   " +
             std::string(static_cast<std::size_t>(h.stars(count)), '*');
        out.push_back(std::move(s));
    }
    // With both bounds a row spends 10 columns after the lower one instead of 8, so the rule and
    // the total move right by 2 to stay under the counts.
    const std::string shift = wide ? "  " : "";
    out.push_back(shift + line("                 --------------"));
    std::string total = shift + line("   Total    ") + wholeCount(f.valid, 8) + "    100.0%  ";
    if (k < kMaxClasses) {
        out.push_back(std::move(total));
        // total was moved from, so it is given a new value here and becomes the start of a second
        // line.
        total = line("  ") + shift;
    }
    total += " Missing Cases " + wholeCount(f.cases - f.valid, 3) + "  ";
    out.push_back(std::move(total));
    p.open = true;
    return p;
}

}  // namespace stats
