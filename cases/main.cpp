/*
 * Turns the selection options of a command line into the keys and lines that the dialogue in
 * runCases() would be typed. main() hands the option table and answers() to survey::runModule(),
 * with runCases() as the program to run. The script must follow the order of the questions there,
 * so a change to either needs the other.
 */
#include <string>

#include "cases/cases.h"
#include "survey/csv_tables.h"
#include "survey/module_options.h"

namespace {

// The selection's questions: missing values in or out, the range, whether
// it is kept or left out, the sub-file; then no other variable or file.
bool answers(const platform::CommandLine& line, bool named, std::string& script, std::string& error) {
    const bool include = line.has("include"), exclude = line.has("exclude");
    const bool some = line.has("from") || line.has("to") || include || exclude || line.has("out") ||
                      line.has("include-missing");
    // True only with exactly one of --include and --exclude; neither fails as both do.
    const bool all = line.has("from") && line.has("to") && include != exclude && line.has("out");
    if (!named && !some) return true;
    if (!named || !all) {
        error = include && exclude ? "--include or --exclude, not both"
                                   : "a selection needs --var, --from, --to, --include or --exclude, and --out";
        return false;
    }
    // No newline: the question takes a single key, and a newline would be read as an empty
    // minimum.
    script += line.has("include-missing") ? "Y" : "N";
    if (!survey::answerLine("from", line.value("from"), script, error) ||
        !survey::answerLine("to", line.value("to"), script, error))
        return false;
    // This question reads a whole line, hence the newline.
    script += include ? "I\n" : "E\n";
    if (!survey::answerLine("out", line.value("out"), script, error)) return false;
    // Declines another variable, then another file, which ends runCases().
    script += "NN";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const survey::ModuleCommand command{
        survey::Module::Cases,
        {
            {"from", 0, "A", "the selection's range starts at A"},
            {"to", 0, "B", "the selection's range ends at B"},
            {"include", 0, nullptr, "copy the records whose value lies in the range"},
            {"exclude", 0, nullptr, "copy the records whose value lies outside the range"},
            {"include-missing", 0, nullptr, "copy the records with the missing-value code too"},
            {"out", 0, "FILE", "the sub-file to write (its name as typed, upper-cased)"},
        },
        answers};
    return survey::runModule(argc, argv, command,
                             [](platform::Console& con, const survey::ModuleRun&) { return cases::runCases(con); });
}
