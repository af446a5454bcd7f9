#include "freq/freq.h"
#include "survey/csv_tables.h"
#include "survey/module_options.h"

namespace {

// The save question at the end: the results file's name, typed in place
// of the proposed one, or no file.
bool answers(const platform::CommandLine& line, bool named, std::string& script, std::string& error) {
    if (!named) {
        if (!line.has("results")) return true;
        error = "--results needs --var (the analysis named on the command line)";
        return false;
    }
    if (line.has("results")) {
        script += "Y\nN\n";  // no drive, and not the proposed name
        if (!survey::answerLine("results", line.value("results"), script, error)) return false;
    } else {
        script += "N";
    }
    script += "X";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const survey::ModuleCommand command{
        survey::Module::Freq,
        {{"results", 0, "FILE", "save the table in the results file FILE (the dialogue's last question)"}},
        answers};
    return survey::runModule(argc, argv, command, [](platform::Console& con, const survey::ModuleRun& run) {
        return freq::runFreq(con, run.out, run.line.value("weight"));
    });
}
