/*
 * Runs the statistics dialogue on the console. runStats sets up the module frame and hands it a
 * callback that runs one Cycle for an analysis. A Cycle first computes the report, shows its two
 * pages or a message in their place, and then offers the group t-test, the histograms and the
 * scattergram, which take their ranges and counts from that stored report. Tables and charts also
 * go to the CSV and SVG outputs where these are set.
 */
#include "stats/stats.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/format.h"
#include "common/typed.h"
#include "stats/charts.h"
#include "stats/report.h"
#include "stats/report_csv.h"
#include "stats/scatter.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/weighting.h"

namespace stats {
namespace {

using common::fixed;
using platform::Console;
using survey::ChosenVariable;

// Every yes/no question of the module is asked again on a new line until Y
// or N comes.
bool askYes(Console& con, std::string_view question) {
    return survey::askYesNo(con, question, survey::Repeat::AskAgain);
}

// Asks until parse takes the answer; message tells what was wrong, help
// what is wanted.
template <class Parse>
auto askUntil(Console& con, const std::string& prompt, Parse&& parse, std::string_view message,
              std::string_view help) {
    // The only way out is an answer that parse accepts. A refused one gives an empty optional, and
    // after the message the prompt is written again.
    for (;;) {
        con.write(prompt);
        // The help text holds for one pass of the loop, so it is in place while the answer is read
        // and gone once the function returns.
        platform::HelpScope scope(con, {std::string(help)});
        if (auto v = parse(con.readLine(25))) return *v;
        survey::errorLine(con, message);
    }
}

double askReal(Console& con, const std::string& prompt) {
    return askUntil(con, prompt, common::parseReal, " Not a number.  Try again .. ", "A number, such as 12 or -3.5.");
}

long long askWhole(Console& con, const std::string& prompt) {
    return askUntil(con, prompt, common::parseWhole, " Not a whole number.  Try again .. ",
                    "A whole number, such as 3 or -1.");
}

// The number of classes is forced into 2..20, so a whole number of any size
// is taken, not only one a 64-bit integer holds exactly.
int askClasses(Console& con) {
    // Read as a real number and then checked for a fraction: 2.5 is asked again, while 50 becomes
    // 20 and 0 becomes 2.
    const double typed = askUntil(
        con, "No of classes in the histogram [2-20] ?   ",
        [](std::string_view text) {
            const auto v = common::parseReal(text);
            return v && *v == std::floor(*v) ? v : std::nullopt;
        },
        " Not a whole number.  Try again .. ",
        "A whole number of classes; one outside 2 to 20 is taken as the nearest of them.");
    return clampClasses(typed);
}

void showPage(Console& con, const Page& p) {
    con.clearScreen();
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        // The cursor stays behind the last line of an open page, so that the wait for ENTER
        // continues that line.
        if (p.open && i + 1 == p.lines.size()) con.write(p.lines[i]);
        else con.writeLine(p.lines[i]);
    }
}

// One pass through the module for one chosen analysis. It keeps references to the frame, the
// analysis and the outputs, which must outlive it, and its state is not reset, so each analysis
// needs a new Cycle.
class Cycle {
public:
    // vars must hold at least one variable. y_ is null when there is no second one; x_ and y_
    // point into a.vars, which must not be resized meanwhile.
    Cycle(survey::ModuleFrame& frame, const survey::Analysis& a, const survey::ModuleOutputs& out)
        : frame_(frame),
          con_(frame.console()),
          a_(a),
          x_(a.vars[0]),
          y_(a.vars.size() > 1 ? &a.vars[1] : nullptr),
          out_(out) {}

    // The report has to be computed before anything else is offered, as the later dialogues read
    // report_. When a variable is unusable the pages and their CSV records are left out, but the
    // dialogues after them still run.
    void run() {
        survey::beginResults(con_);
        con_.clearScreen();
        con_.writeLine();
        if (auto estimate = timeEstimate(a_.n)) {
            con_.bell();
            con_.writeLine(*estimate);
        }
        report_ = compute();
        // Set after compute, whose result replaces the whole report, note included.
        report_.weightNote = survey::weightNote(frame_.weighting(), a_, 70);
        checkUsable(report_.x);
        // Both variables are checked even if the first has failed. Each message clears the screen,
        // so with two failures the second one stays.
        if (report_.y) checkUsable(*report_.y);
        if (!skipped_) {
            toCsv(reportRecords(report_), "measures of " + x_.name);
            showPage(con_, pageOne(report_));
            survey::waitForEnter(con_, survey::Question::ResultWait);
            showPage(con_, pageTwo(report_));
        }
        // After a skipped report the message has already asked for ENTER, hence the other kind of
        // question.
        survey::waitForEnter(con_, skipped_ ? survey::Question::PressEnter : survey::Question::ResultWait);
        con_.clearScreen();
        if (y_) groupTest();
        histograms();
        if (y_) scattergram();
    }

private:
    // The sorts' work space lives only as long as the computation: with
    // weights it holds two arrays of a key and a weight for every value.
    Report compute() const {
        SortBuffer work;
        std::optional<std::string_view> yName;
        if (y_) yName = y_->name;
        // Records read, or with weights the sum of the weights of those kept.
        const double cases = frame_.weighting().on() ? survey::sumOfWeights(a_) : static_cast<double>(a_.n);
        // Without a second variable the empty span and the 0 only fill the argument list:
        // computeReport reads them only when yName is set.
        return computeReport(frame_.dataFileName(), cases, x_.name, x_.reals, x_.missingReal, yName,
                             y_ ? std::span<const double>(y_->reals) : std::span<const double>(),
                             y_ ? y_->missingReal : 0, work, a_.weights.perCase());
    }

    // The records of one table, closed by the weighting's when weighted.
    void toCsv(std::vector<common::CsvRecord> records, const std::string& table) {
        // csv is null when no CSV output is wanted; the records are then simply dropped.
        if (out_.csv) survey::writeTable(*out_.csv, frame_, a_, table, std::move(records));
    }

    void toSvg(const std::string& chart) {
        if (out_.svg) out_.svg->write(frame_, chart);
    }

    survey::ChartSource source() const { return survey::chartSource(frame_); }

    PlotVariable plotVariable(const ChosenVariable& v) const {
        return {v.name, survey::chartHeading(frame_.labels().text(v.ref.firstEntry), v.name)};
    }

    // A variable with nothing to measure replaces the report by a message.
    void checkUsable(const VariableFigures& v) {
        // The tests run in this order because the later ones rest on measured values: with no
        // valid value there is no maximum to speak of. For a constant variable the maximum is the
        // value all cases share.
        std::string message;
        if (v.measures.empty())
            message = "No value of " + v.name + " differs from its missing-value code!";
        else if (v.measures.constant())
            message = constantMessage(v.name, v.measures.max);
        else if (v.measures.overflow)
            message = "Values in " + v.name + " are too large to analyse!";
        else
            return;
        // Nobody is there to press ENTER in an unattended run, so the message ends the run as an
        // error instead of waiting.
        if (con_.unattended()) throw survey::RunFailed(message);
        con_.clearScreen();
        con_.bell();
        con_.writeLine(message);
        con_.writeLine();
        con_.write("Press ENTER to choose again .. ");
        // Tells run to leave out the pages, and scattergram to show r as undefined.
        skipped_ = true;
    }

    void groupTest() {
        if (!askYes(con_, "Perform a t-test of the variables          [Y]es   [N]o  ")) return;
        // The dialogue up to the table is no result.
        std::optional<survey::QuestionScope> quiet(std::in_place, con_);
        const Measures& mx = report_.x.measures;
        con_.writeLine();
        con_.writeLine();
        con_.writeLine("It is necessary to divide the variable " + x_.name);
        con_.writeLine("into two groups to perform the t-test");
        con_.writeLine();
        con_.writeLine("The Minimum of " + x_.name + " is " + fixed(mx.min, 10, 3));
        con_.writeLine("The Maximum of " + x_.name + " is " + fixed(mx.max, 10, 3));
        con_.writeLine();
        GroupRange range[2];
        std::string names[2];
        for (int g = 0; g < 2; ++g) {
            const std::string n = std::to_string(g + 1);
            const std::string mark = g == 0 ? "?  " : "";
            // Whole numbers are asked for but kept as double, the type of the values they are
            // compared with.
            range[g].min = static_cast<double>(askWhole(con_, "Minimum of Group " + n + "   " + mark));
            range[g].max = static_cast<double>(askWhole(con_, "Maximum of Group " + n + "   " + mark));
            con_.writeLine();
            con_.write("Name you wish to give to Group " + n + " [8 characters or less]  ");
            platform::HelpScope help(con_, {"A name for the group, shown in the table; ENTER alone leaves it blank."});
            names[g] = con_.readLine(15);
            // ENTER alone becomes a single space, so the name is never empty in the table or in
            // the CSV records.
            if (names[g].empty()) names[g] = " ";
            if (g == 0) con_.writeLine();
        }
        // The qualifier is needed: inside the class the plain name finds this member function, not
        // the one that computes the test.
        const GroupTest t =
            stats::groupTest(x_.reals, x_.missingReal, y_->reals, y_->missingReal, range[0], range[1], a_.weights.perCase());
        toCsv(groupRecords(x_.name, y_->name, names, range, t), "group t-test of " + x_.name + " by " + y_->name);
        con_.clearScreen();
        // Ends the question scope before the function does, so that the table from here on counts
        // as a result. This is why the scope sits in an optional.
        quiet.reset();
        con_.write(std::string(kIndent) + "Twosample test of " + x_.name + " by " + y_->name);
        con_.gotoXY(60, 1);
        con_.write("File: " + frame_.dataFileName());
        con_.writeLine();
        con_.writeLine();
        for (const std::string& line : groupTable(x_.name, names, t)) con_.writeLine(line);
        survey::waitForEnter(con_, survey::Question::ResultWait);
        con_.clearScreen();
    }

    void histograms() {
        con_.writeLine();
        if (!askYes(con_, "Produce a histogram of the variable(s)     [Y]es   [N]o  ")) return;
        // Each variable goes with its own figures from the report; the flag gives the first one's
        // name the wider column.
        histogram(x_, report_.x, true);
        if (y_) histogram(*y_, *report_.y, false);
    }

    void histogram(const ChosenVariable& var, const VariableFigures& fig, bool first) {
        // Covers the questions up to the table and is ended by hand before the page is shown.
        std::optional<survey::QuestionScope> quiet(std::in_place, con_);
        con_.clearScreen();
        con_.writeLine();
        con_.writeLine("Histogram of " + var.name);
        con_.writeLine();
        double min = 0, max = 0;
        // The test needs both bounds, so a bad pair has both asked again. The range typed may be
        // narrower or wider than that of the data.
        for (;;) {
            min = askReal(con_, "Minimum of " + var.name + " is " + fixed(fig.measures.min, 6, 1) +
                                    "    Histogram minimum ?   ");
            max = askReal(con_, "Maximum of " + var.name + " is " + fixed(fig.measures.max, 6, 1) +
                                    "    Histogram maximum ?   ");
            if (usableRange(min, max)) break;
            survey::errorLine(con_, " The maximum + 1 must lie above the minimum.  Try again .. ");
        }
        con_.writeLine();
        const int classes = askClasses(con_);
        const Histogram h(var.reals, var.missingReal, min, max, classes, a_.weights.perCase());
        HistogramFigures f;
        f.name = var.name;
        f.label = std::string(frame_.labels().text(var.ref.firstEntry));
        f.first = first;
        // All non-missing cases of the variable, whatever range was typed, so the percentages
        // refer to the whole variable.
        f.valid = fig.measures.weight;
        f.cases = report_.cases;
        toCsv(histogramRecords(f, h), "histogram of " + var.name);
        // Screen, CSV and chart are all made from the same h and f, so their classes and counts
        // agree.
        toSvg(histogramSvg(f, h, source()));
        quiet.reset();
        showPage(con_, histogramTable(f, frame_.dataFileName(), h));
        survey::waitForEnter(con_, survey::Question::ResultWait);
        con_.clearScreen();
    }

    void scattergram() {
        con_.writeLine();
        if (!askYes(con_, "Produce a scattergram of the variable(s)   [Y]es   [N]o  ")) return;
        const Measures& mx = report_.x.measures;
        const Measures& my = report_.y->measures;
        con_.clearScreen();
        con_.write("Plot of   " + x_.name + " against " + y_->name);
        con_.gotoXY(60, 1);
        con_.write("File: " + frame_.dataFileName());
        con_.writeLine();
        con_.writeLine();
        con_.writeLine();
        // The first variable up the left side.
        con_.gotoXY(1, 4);
        con_.write(fixed(mx.max, 7, 1));
        con_.gotoXY(1, 21);
        con_.write(fixed(mx.min, 7, 1));
        con_.gotoXY(1, 12);
        // Cut to 8 characters, since the left side of the box stands in column 10.
        con_.write(x_.name.substr(0, 8));
        // The box, in line characters of code page 437.
        for (int line = 4; line <= 21; ++line) {
            con_.gotoXY(10, line);
            con_.write("\xB3");
            con_.gotoXY(76, line);
            con_.write("\xB3");
        }
        // 65 characters fill columns 11 to 75, between the corners in columns 10 and 76.
        const std::string rule(65, '\xC4');
        con_.gotoXY(10, 3);
        con_.write("\xDA" + rule + "\xBF");
        con_.gotoXY(10, 22);
        con_.write("\xC0" + rule + "\xD9");
        // The second variable along the bottom.
        con_.gotoXY(10, 23);
        con_.write(fixed(my.min, 7, 1));
        con_.gotoXY(30, 23);
        con_.write(common::padCut(y_->name, 9) + std::string(frame_.labels().text(y_->ref.firstEntry)));
        con_.gotoXY(68, 23);
        con_.write(fixed(my.max, 7, 1));
        const ScatterAxis across{y_->reals, y_->missingReal, my.min, my.max};
        const ScatterAxis up{x_.reals, x_.missingReal, mx.min, mx.max};
        const ScatterGrid grid = scatterPlot(across, up);
        for (int line = 1; line <= 25; ++line)
            for (int column = 1; column <= 80; ++column)
                if (grid.at(column, line)) {
                    // Drawn after the frame. A cell is either set or not, so several pairs that
                    // fall together show one star.
                    con_.gotoXY(column, line);
                    con_.write("*");
                }
        // Back to the title line, between the names and the file, as the stars have left the
        // cursor inside the plot.
        con_.gotoXY(45, 1);
        // r exists only when the report was computed and r is defined.
        const Correlation& c = report_.joint.correlation;
        // Skipping counts as undefined here, so the screen and the chart show the same text for r.
        const bool noR = skipped_ || c.rUndefined != Undefined::None;
        con_.write(noR ? "r= undefined" : "r= " + fixed(c.r, 6, 4));
        std::optional<Regression> line;
        // Stays empty after a skipped report, so the chart gets no regression then.
        if (!skipped_) line = report_.joint.regression;
        toSvg(scattergramSvg(across, plotVariable(*y_), up, plotVariable(x_), line,
                             noR ? "undefined" : fixed(c.r, 0, 4), source()));
        // The prompt goes to the bottom line, below the frame and its labels, so it does not write
        // over the plot.
        con_.gotoXY(1, 25);
        survey::waitForEnter(con_, survey::Question::ResultWait);
    }

    survey::ModuleFrame& frame_;
    Console& con_;
    const survey::Analysis& a_;
    const ChosenVariable& x_;
    const ChosenVariable* y_;
    const survey::ModuleOutputs& out_;
    // Filled by run before any dialogue starts; the dialogues only read it.
    Report report_;
    // Set by checkUsable and not cleared again.
    bool skipped_ = false;
};

}  // namespace

// A temporary Cycle gives each analysis a fresh report and a cleared skipped_.
void analyse(survey::ModuleFrame& frame, const survey::Analysis& a, const survey::ModuleOutputs& out) {
    Cycle(frame, a, out).run();
}

int runStats(platform::Console& con, const survey::ModuleOutputs& out, std::string_view weight) {
    survey::ModuleFrame frame(con, survey::Module::Stats);
    // The weighting is set before the frame runs, so that it is in force when the first analysis
    // arrives.
    frame.weightBy(weight);
    return frame.run([&frame, &out](survey::Analysis& a) { analyse(frame, a, out); });
}

}  // namespace stats
