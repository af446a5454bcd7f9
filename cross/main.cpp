/*
 * Runs the cross-tabulation as a command by giving the interactive dialogue its keystrokes.
 * answers() checks --options and turns it into the keys the options screen reads, added to the end
 * of the caller's script. runModule gets that function with the module's options, and a callback
 * that starts runCross.
 */
#include "cross/cross.h"
#include "survey/csv_tables.h"
#include "survey/module_options.h"

namespace {

// The table's options question: up to five digits 1 to 5, in the order
// they are to be shown, 0 for the rest.
bool answers(const platform::CommandLine& line, bool named, std::string& script, std::string& error) {
    if (!named) {
        if (!line.has("options")) return true;
        error = "--options needs two --var (the analysis named on the command line)";
        return false;
    }
    std::string picked;
    const std::string list = line.value("options");
    if (!list.empty())
        for (const std::string& item : survey::commaItems(list)) {
            if (item.size() != 1 || item[0] < '0' || item[0] > '5' || picked.size() == 5) {
                error = "--options " + list + ": up to five of 1 to 5, separated by commas";
                return false;
            }
            picked += item;
        }
    // The options screen takes exactly five keys, so a short list is filled up with 0: 1,2,5
    // becomes 12500X. Without the filling the X would be read as a choice.
    picked.resize(5, '0');
    script += picked + "X";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const survey::ModuleCommand command{
        survey::Module::Cross,
        {{"options", 0, "LIST",
          "the table's options in the order given: 1 row, 2 column and 3 total "
          "percentages, 4 expected values, 5 chi-square contributions (e.g. 1,2,5)"}},
        answers};
    return survey::runModule(argc, argv, command, [](platform::Console& con, const survey::ModuleRun& run) {
        return cross::runCross(con, run.out, run.line.value("weight"));
    });
}
