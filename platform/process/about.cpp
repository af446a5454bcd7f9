#include "platform/process/about.h"

#include <string_view>

namespace platform {

// Replaced by the definition px_program generates for each program.
__attribute__((weak)) const ProgramAbout* programAbout() { return nullptr; }

namespace {

// Every line of the usage, the first after "Usage: ", the others under it.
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

// The option as typed, with control bytes shown as "?", so an argument
// cannot send sequences to the terminal the error goes to.
std::string shown(const std::string& option) {
    std::string s = option;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// The summary in lines of at most 79 columns, broken at blanks.
std::string wrapped(std::string_view text) {
    std::string out, line;
    while (!text.empty()) {
        auto blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            out += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

bool ownOption(const ProgramAbout& about, std::string_view option) {
    std::string_view rest(about.ownOptions ? about.ownOptions : "");
    while (!rest.empty()) {
        auto blank = rest.find(' ');
        if (rest.substr(0, blank) == option) return true;
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return false;
}

}  // namespace

std::string helpText(const ProgramAbout& about, std::string_view details) {
    std::string text = usageLines(about);
    text += wrapped(about.summary);
    if (!details.empty()) text += "\n" + std::string(details);
    text += "\nOptions:\n"
            "  --help     show this help and exit\n"
            "  --version  show the program's name and version and exit\n"
            "\nWhen standard input is not a terminal the answers are read from it, and when\n"
            "standard output is not a terminal the screens are written to it as text.\n"
            "See " + std::string(about.name) + "(1) and panoptix(7).\n";
    if (about.home && *about.home) text += "Report bugs at: <" + std::string(about.home) + ">\n";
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

OptionAnswer answerOptions(const ProgramAbout& about, std::vector<std::string>& args, std::string_view details) {
    OptionAnswer answer;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0 || ownOption(about, a)) continue;
        if (a == "--") {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        answer.answered = true;
        if (a == "--help") {
            answer.out = helpText(about, details);
        } else if (a == "--version") {
            answer.out = versionText(about);
        } else {
            answer.status = 2;
            answer.err = std::string(about.name) + ": unknown option '" + shown(a) + "'\n" + usageLines(about) +
                         "Try '" + about.name + " --help' for more information.\n";
        }
        return answer;
    }
    return answer;
}

}  // namespace platform
