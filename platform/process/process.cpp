#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "platform/machine/machine_file.h"
#include "platform/process/about.h"
#include "platform/process/launcher.h"
#include "platform/process/program.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {
unsigned closedAtStart = 0;  // bit fd: found closed
}  // namespace

bool wasClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && (closedAtStart & (1u << fd)) != 0; }

bool ensureStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closedAtStart |= 1u << fd;
        // The lowest free descriptor is this one, as the lower ones are open.
        int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null != fd) {
            if (null >= 0) ::close(null);
            return false;
        }
    }
    return true;
}

bool MachineCapture::capture(std::string_view screenChars) {
    dos::MachineFile file;
    // The key never waits for another program.
    dos::MachineStatus st = file.open(dos::MachineFile::Wait::No);
    if (st != dos::MachineStatus::Ok) return st != dos::MachineStatus::Busy;
    switch (dos::printScreen(file.machine(), screenChars)) {
    case dos::PrintScreenResult::Captured: return file.save() == dos::MachineStatus::Ok;
    case dos::PrintScreenResult::BufferFull: return false;
    case dos::PrintScreenResult::NoCapture: break;
    }
    return true;
}

std::unique_ptr<Console> makeProcessConsole() {
    bool inTty = ::isatty(0) != 0;
    bool outTty = ::isatty(1) != 0;
    // A reader of the transcript that went away ends nothing: the dialogue
    // goes on, its transcript discarded, and still does what it was told.
    if (!outTty) ignoreSignalForThisProgram(SIGPIPE);
    if (outTty) {
        TermSize sz = terminalSize(1);
        if (tooSmall(sz)) {
            std::fprintf(stderr, "%s\n", tooSmallMessage(sz).c_str());
            return nullptr;
        }
    }
    if (inTty) enterRawMode(0);
    std::unique_ptr<KeySource> keys = inTty ? makeTerminalKeys(0) : std::make_unique<StreamKeys>(0);
    std::unique_ptr<Display> display = outTty ? makeAnsiDisplay(1) : std::make_unique<TranscriptDisplay>(1);
    auto con = std::make_unique<Console>(std::move(keys), std::move(display));
    static MachineCapture machine;
    con->setScreenCapture(&machine);
    return con;
}

std::string_view scriptedUseNote() {
    return "When standard input is not a terminal the answers are read from it, and when\n"
           "standard output is not a terminal the screens are written to it as text.\n";
}

namespace {

int runBody(Console* con, const std::function<int(Console&)>& body) {
    if (!con) return 1;
    // The help key names the program even where it says nothing more of itself.
    if (const ProgramAbout* about = programAbout()) con->setProgramHelp({std::string(about->name) + ": " + about->summary});
    int status = 0;
    try {
        status = body(*con);
    } catch (const InputEnded&) {
        status = kExitInputEnded;
    } catch (const std::bad_alloc&) {
        con->finish();
        restoreTerminal();
        const ProgramAbout* about = programAbout();
        std::fprintf(stderr, "%s: not enough memory for this survey\n", about ? about->name : "px");
        return 1;
    } catch (const std::exception& e) {
        con->finish();
        restoreTerminal();
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (...) {
        con->finish();
        restoreTerminal();
        throw;
    }
    con->finish();
    restoreTerminal();
    return status;
}

}  // namespace

int runOnConsole(const std::function<int(Console&)>& body) { return runBody(makeProcessConsole().get(), body); }

int runAnswered(std::string script, const std::function<int(Console&)>& body) {
    // Standard input is never read and standard output gets text, terminal or not.
    ignoreSignalForThisProgram(SIGPIPE);
    auto display = std::make_unique<TranscriptDisplay>(1);
    const TranscriptDisplay& out = *display;
    auto con = std::make_unique<Console>(std::make_unique<StringKeys>(""), std::move(display));
    con->answerAhead(std::move(script));
    con->setMuted(true);
    con->setUnattended(true);
    int status = runBody(con.get(), body);
    // The result screens are all such a run shows: lost ones are said. A
    // standard output closed on purpose leaves the run's files a success.
    const ProgramAbout* about = programAbout();
    const char* name = about ? about->name : "px";
    if (wasClosedAtStart(1)) {
        std::fprintf(stderr, "%s: standard output is closed; what it would show is not shown\n", name);
    } else if (out.writeError() != 0) {
        std::fprintf(stderr, "%s: standard output: %s\n", name, std::strerror(out.writeError()));
        if (status == 0) status = 1;
    }
    return status;
}

int startProgram(int argc, char** argv, const OptionTable& options, CommandLine& line, std::string_view helpDetails) {
    // Else the first file the program opens would become its transcript or its input.
    if (!ensureStandardDescriptors()) return 1;
    // A write past the file-size limit then fails like a full disk, into the
    // program's own "could not be saved" path, instead of killing it mid-save.
    ignoreSignalForThisProgram(SIGXFSZ);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const ProgramAbout* about = programAbout();
    if (!about) {
        line.operands = args;
        return -1;
    }
    OptionAnswer answer = readCommandLine(*about, options, args, line, helpDetails, scriptedUseNote());
    if (!answer.answered) return -1;
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    if (std::fflush(stdout) != 0 && answer.status == 0) return 1;
    return answer.status;
}

int runProgram(int argc, char** argv, const OptionTable& options, CommandLineBody body, std::string_view helpDetails) {
    CommandLine line;
    int status = startProgram(argc, argv, options, line, helpDetails);
    if (status >= 0) return status;
    return runOnConsole([&](Console& con) { return body(con, line); });
}

int runProgram(int argc, char** argv, ProgramBody body, std::string_view helpDetails) {
    CommandLine line;
    int status = startProgram(argc, argv, {}, line, helpDetails);
    if (status >= 0) return status;
    return runOnConsole([&](Console& con) { return body(con, line.operands); });
}

}  // namespace platform
