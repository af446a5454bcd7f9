#include "platform/process/device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/fdio.h"
#include "platform/files/output_file.h"
#include "platform/process/launcher.h"

extern char** environ;

namespace platform {

bool onPath(const std::string& program) { return findOnPath(program).has_value(); }

PrinterDevice::~PrinterDevice() { close(); }

void PrinterDevice::fail(std::string why) {
    if (!failed_) problem_ = std::move(why);
    failed_ = true;
}

std::string PrinterDevice::takeProblem() {
    if (!failed_ || told_) return {};
    told_ = true;
    return problem_;
}

bool PrinterDevice::open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    // Started by the path found, never by a search of its own, which would take
    // an empty entry of PATH as the current directory.
    if (auto lp = findOnPath("lp")) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) {
            fail("Printer not ready: " + std::string(std::strerror(errno)));
            return false;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[0], 0);
        // The spooler's own chatter ("request id is ...") would land on the screen.
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        char name[] = "lp";
        char* argv[] = {name, nullptr};
        // The spooler gets no signal blocked (this program holds the stop signal back).
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        pid_t pid = -1;
        int rc = ::posix_spawn(&pid, lp->c_str(), &fa, &attr, argv, environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
        ::close(p[0]);
        if (rc != 0) {
            ::close(p[1]);
            fail("Printer not ready: lp could not be started (" + std::string(std::strerror(rc)) + ")");
            return false;
        }
        fd_ = p[1];
        spooler_ = pid;
        destination_ = "lp";
        return true;
    }
    // By the rules of every output: no link that another user planted is
    // followed, nor is a file created through a link.
    OutputRefusal refusal;
    fd_ = openToAppend(kPrinterFileName, &refusal);
    if (fd_ < 0) {
        const std::string file = kPrinterFileName;
        fail(refusal.kind != OutputRefusal::kNone
                 ? "Printer not ready: " + file + ": " + refusalText(refusal)
                 : "Printer not ready: " + file + " could not be written (" + std::strerror(errno) + ")");
        return false;
    }
    destination_ = kPrinterFileName;
    return true;
}

void PrinterDevice::send(std::string_view bytes) {
    if (failed_ || !open()) return;
    // A spooler that went away must not end the program with SIGPIPE.
    struct sigaction ign{}, old{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGPIPE, &ign, &old);
    bool ok = writeAll(fd_, bytes.data(), bytes.size());
    int err = errno;
    ::sigaction(SIGPIPE, &old, nullptr);
    if (!ok) fail("Printer not ready: " + std::string(std::strerror(err)));
}

void PrinterDevice::write(std::string_view cp437) {
    pageStarted_ = true;
    line_.append(cp437);
}

void PrinterDevice::endLine() {
    pageStarted_ = true;
    line_ += "\r\n";
    send(line_);
    line_.clear();
    if (++linesOnPage_ == kPageLines) endPage();
}

void PrinterDevice::endPage() {
    if (!line_.empty()) endLine();
    if (!pageStarted_) return;
    send("\f");
    linesOnPage_ = 0;
    pageStarted_ = false;
}

void PrinterDevice::close() {
    if (!line_.empty()) endLine();
    if (pageStarted_) endPage();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (spooler_ > 0) {
        int status = 0;
        while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("Printer not ready: the print job was refused");
        spooler_ = -1;
    }
}

}  // namespace platform
