// What a program says about itself on the Linux command line: --help,
// --version and the refusal of any other option. Arguments that do not
// start with "--" are the program's own and pass through untouched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramAbout {
    const char* name;
    const char* version;
    const char* usage;    // e.g. "px-menu [off|OFF]"; lines after the first are more forms
    const char* summary;  // one line, may be empty
    const char* ownOptions = "";  // blank-separated "--" arguments the program takes itself
    const char* copyright = "";   // e.g. "2026 The PANOPTIX authors"; --version names it
    const char* home = "";        // the project's home page, where --help says bugs are reported
};

// The program's own record, from the source px_program generates; nullptr in
// a program built without it (test probes), which then has no options.
const ProgramAbout* programAbout();

struct OptionAnswer {
    bool answered = false;  // the run ends here with status, before any screen
    int status = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

// Looks at the "--" arguments: --help and --version answer the run, one of
// the program's own options is left for it, an unknown option ends the run
// with status 2 and the usage on standard error, and a lone "--" ends the
// options (it is removed, what follows is kept as given). details, when
// given, are lines --help shows after the summary (a program's command list).
OptionAnswer answerOptions(const ProgramAbout& about, std::vector<std::string>& args, std::string_view details = {});

std::string helpText(const ProgramAbout& about, std::string_view details = {});
std::string versionText(const ProgramAbout& about);

}  // namespace platform
