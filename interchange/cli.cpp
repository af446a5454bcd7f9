#include "interchange/cli.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/files/doserror.h"
#include "platform/files/output_file.h"
#include "platform/process/launcher.h"
#include "platform/process/program.h"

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

namespace {

// Runs the program; running out of memory ends it in its own words, with
// every temporary already gone with the stack.
int runGuarded(ProgramRun run, const std::vector<std::string>& args, const std::string& name, std::string& out,
               std::string& err) {
    try {
        return run(args, out, err);
    } catch (const std::bad_alloc&) {
        out.clear();
        err += name + ": not enough memory for this file; nothing written\n";
        return 1;
    }
}

}  // namespace

int runMain(int argc, char** argv, ProgramRun run) {
    // A closed standard output would become the first file opened; the
    // platform put /dev/null there before the program began.
    if (!platform::ensureStandardDescriptors()) return 1;
    const bool outClosed = platform::wasClosedAtStart(1);
    // A write beyond the file-size limit then fails like a full disk.
    platform::ignoreSignalForThisProgram(SIGXFSZ);
    const platform::ProgramAbout* about = platform::programAbout();
    const std::string name = about ? about->name : "px";
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    int status = runGuarded(run, args, name, out, err);
    // What a run wrote is complete either way: a standard output closed on
    // purpose leaves that run a success, one that fails does not.
    if (outClosed) {
        if (!out.empty()) err += name + ": standard output is closed; what it would show is not shown\n";
    } else {
        std::fputs(out.c_str(), stdout);
        if (std::fflush(stdout) != 0 && status == 0) {
            err += name + ": standard output: " + std::strerror(errno) + "\n";
            status = 1;
        }
    }
    std::fputs(err.c_str(), stderr);
    return status;
}

}  // namespace interchange
