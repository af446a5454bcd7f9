#include "interchange/cli.h"

#include <cstdio>

#include "platform/doserror.h"

namespace interchange {

int parseCommandLine(const platform::ProgramAbout& about, std::vector<std::string> args,
                     const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions,
                     const std::vector<OptionHelp>& help, CommandLine& line, std::string& out, std::string& err) {
    // "--data=FILE" is "--data FILE".
    std::vector<std::string> split;
    bool ended = false;
    for (const std::string& a : args) {
        std::size_t eq = a.find('=');
        if (!ended && a.rfind("--", 0) == 0 && eq != std::string::npos && valueOptions.count(a.substr(0, eq))) {
            split.push_back(a.substr(0, eq));
            split.push_back(a.substr(eq + 1));
            continue;
        }
        if (a == "--") ended = true;
        if (!ended && a == "--help") {
            out = platform::helpText(about);
            // The program's own options go before the common ones.
            std::string own;
            for (const OptionHelp& h : help) {
                // An option too long for the column takes a line of its own.
                std::string o = std::string("  ") + h.option;
                if (o.size() > 22) o += "\n";
                o.resize(o.back() == '\n' ? o.size() + 22 : 22, ' ');
                own += o + " " + h.text + "\n";
            }
            auto at = out.find("\nOptions:\n");
            if (at != std::string::npos) out.insert(at + 10, own);
            for (const char* common : {"  --help     ", "  --version  "}) {
                auto c = out.find(common);
                if (c != std::string::npos) out.insert(c + 13, std::string(23 - 13, ' '));
            }
            // The note on scripted answers is about the modules.
            auto note = out.find("\nWhen standard input");
            auto see = out.find("See ");
            if (note != std::string::npos && see != std::string::npos) out.erase(note + 1, see - note - 1);
            return 0;
        }
        split.push_back(a);
    }
    platform::OptionAnswer answer = platform::answerOptions(about, split);
    if (answer.answered) {
        out = answer.out;
        err = answer.err;
        return answer.status;
    }
    std::string usage = std::string("Try '") + about.name + " --help' for more information.\n";
    ended = false;
    for (std::size_t i = 0; i < split.size(); ++i) {
        const std::string& a = split[i];
        if (!ended && a.rfind("--", 0) == 0) {
            if (a == "--") {
                ended = true;
            } else if (valueOptions.count(a)) {
                if (i + 1 >= split.size()) {
                    err = std::string(about.name) + ": option '" + a + "' needs a value\n" + usage;
                    return 2;
                }
                line.values[a] = split[++i];
            } else if (flagOptions.count(a)) {
                line.flags.insert(a);
            }
            continue;
        }
        line.operands.push_back(a);
    }
    return -1;
}

int runMain(int argc, char** argv, ProgramRun run) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    int status = run(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (std::fflush(stdout) != 0 && status == 0) return 1;
    return status;
}

}  // namespace interchange
