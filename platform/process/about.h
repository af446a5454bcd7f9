// What a program says about itself on the Linux command line: its name,
// version, usage and summary, for --help and --version (see options.h).
#pragma once

#include <string>

namespace platform {

struct ProgramAbout {
    const char* name;
    const char* version;
    const char* usage;            // e.g. "px-menu [off|OFF]"; lines after the first are more forms
    const char* summary;          // one line, may be empty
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

std::string versionText(const ProgramAbout& about);

// Every line of the usage, the first after "Usage: ", the others under it.
std::string usageLines(const ProgramAbout& about);

}  // namespace platform
