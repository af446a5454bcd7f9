/*
 * Builds the usage and version texts from a ProgramAbout record, and supplies a weak programAbout
 * that yields nullptr unless a program links its own definition.
 */
#include "platform/process/about.h"

#include <string_view>

namespace platform {

// Replaced by the definition px_program generates for each program.
__attribute__((weak)) const ProgramAbout* programAbout() { return nullptr; }

// A usage of "a\nb" gives "Usage: a" and then "b" indented by seven spaces, the width of the lead.
// The usage pointer must not be null.
std::string usageLines(const ProgramAbout& about) {
    std::string text;
    std::string_view rest(about.usage);
    const char* lead = "Usage: ";
    for (;;) {
        auto nl = rest.find('\n');
        text += lead;
        text += rest.substr(0, nl);
        text += '\n';
        lead = "       ";
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return text;
}

std::string versionText(const ProgramAbout& about) {
    std::string text = std::string(about.name) + " (PANOPTIX) " + about.version + "\n";
    if (about.copyright && *about.copyright) text += "Copyright (C) " + std::string(about.copyright) + "\n";
    text += "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

}  // namespace platform
