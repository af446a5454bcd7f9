#include "interchange/cli.h"

#include <cstdio>

#include "platform/doserror.h"

namespace interchange {

int readOptions(const platform::ProgramAbout& fallback, const platform::OptionTable& table,
                const std::vector<std::string>& args, platform::CommandLine& line, std::string& out, std::string& err) {
    const platform::ProgramAbout* about = platform::programAbout();
    platform::OptionAnswer answer = platform::readCommandLine(about ? *about : fallback, table, args, line);
    if (!answer.answered) return -1;
    out = answer.out;
    err = answer.err;
    return answer.status;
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

std::string writeFailure(int code) {
    namespace d = platform::doserr;
    switch (code) {
        case d::kFileNotFound:
        case d::kPathNotFound: return "its directory does not exist";
        case d::kAccessDenied: return "permission denied (or the file is read-only)";
        case d::kDiskFull: return "the disk is full";
        default: return "it could not be written (error " + std::to_string(code) + ")";
    }
}

}  // namespace interchange
