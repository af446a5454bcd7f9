/*
 * Runs the statistics module from the command line, turning its options into the answers a user
 * would type. The shared runner gets a command made of the module's options and the answers()
 * function, plus a callback that starts the analysis. answers() checks the options against the
 * number of variables and appends to the script in the order the questions come: t-test,
 * histograms, scattergram, exit. That order has to match the dialogue, since the script carries no
 * question names.
 */
#include <string>
#include <vector>

#include "stats/stats.h"
#include "survey/csv_tables.h"
#include "survey/module_options.h"

namespace {

// Items of a list option as the lines of their questions; false when the
// list does not have count of them.
bool answerItems(const std::string& option, const std::string& list, std::size_t count, std::string& script,
                 std::string& error) {
    const auto items = survey::commaItems(list);
    if (items.size() != count) {
        error = "--" + option + " " + list + ": " + std::to_string(count) + " items separated by commas";
        return false;
    }
    // Items answered before a failing one stay in the script, so a false return means the script
    // must not be used.
    for (const std::string& item : items)
        if (!survey::answerLine(option, item, script, error)) return false;
    return true;
}

// The questions after the measures: the two-group t-test, the histograms
// (one --histogram for each variable) and the scattergram.
bool answers(const platform::CommandLine& line, bool named, std::string& script, std::string& error) {
    const std::size_t vars = line.values("var").size();
    if (!named) {
        // Without variables on the command line no answers are added; an option that would need
        // them is refused and not silently ignored.
        for (const char* o : {"ttest", "group-names", "histogram", "scattergram"})
            if (line.has(o)) {
                error = std::string("--") + o + " needs --var (the analysis named on the command line)";
                return false;
            }
        return true;
    }
    if (vars < 2 && (line.has("ttest") || line.has("scattergram"))) {
        error = std::string(line.has("ttest") ? "--ttest" : "--scattergram") + " needs two --var";
        return false;
    }
    if (line.has("group-names") && !line.has("ttest")) {
        error = "--group-names goes with --ttest";
        return false;
    }
    // The t-test question is answered only for two variables; otherwise neither Y nor N is
    // written, as a stray letter would answer the next question. The scattergram below follows the
    // same rule.
    if (vars == 2) {
        if (line.has("ttest")) {
            const auto range = survey::commaItems(line.value("ttest"));
            // The default is a lone comma so that leaving out --group-names still yields the two
            // items checked below.
            const auto names = survey::commaItems(line.value("group-names", ","));
            if (range.size() != 4 || names.size() != 2) {
                error = range.size() != 4 ? "--ttest " + line.value("ttest") + ": MIN1,MAX1,MIN2,MAX2"
                                          : "--group-names " + line.value("group-names") + ": NAME1,NAME2";
                return false;
            }
            script += "Y";
            // Each group's range and name, answered in the dialogue's order.
            for (int g = 0; g < 2; ++g)
                for (const std::string* item : {&range[2 * g], &range[2 * g + 1], &names[g]})
                    if (!survey::answerLine("ttest", *item, script, error)) return false;
        } else {
            script += "N";
        }
    }
    const auto histograms = line.values("histogram");
    // One histogram per variable or none at all: a single Y covers them all, and their items then
    // follow in the order given, three lines' worth each.
    if (!histograms.empty() && histograms.size() != vars) {
        error = "--histogram: one for each --var";
        return false;
    }
    script += histograms.empty() ? "N" : "Y";
    for (const std::string& h : histograms)
        if (!answerItems("histogram", h, 3, script, error)) return false;
    if (vars == 2) script += line.has("scattergram") ? "Y" : "N";
    // With two variables and none of these options the script gains N, N, N, X; with one variable,
    // N, X.
    script += "X";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const survey::ModuleCommand command{
        survey::Module::Stats,
        {
            {"ttest", 0, "MIN1,MAX1,MIN2,MAX2", "the two-group t-test, the groups by the first variable's values"},
            {"group-names", 0, "NAME1,NAME2", "the groups' names in the t-test's table"},
            {"histogram", 0, "MIN,MAX,CLASSES", "a histogram of each variable in turn (give one for each --var)"},
            {"scattergram", 0, nullptr, "the scattergram of the two variables"},
        },
        answers};
    return survey::runModule(argc, argv, command, [](platform::Console& con, const survey::ModuleRun& run) {
        return stats::runStats(con, run.out, run.line.value("weight"));
    });
}
