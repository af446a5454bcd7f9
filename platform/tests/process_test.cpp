// What every program does to its process before its dialogue starts.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/process/program.h"

namespace {

// Runs check in a child with the given standard descriptors closed; the
// child's exit status is the number of the first failed step, or 0.
int inChildWithClosed(std::initializer_list<int> closed, int (*check)()) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The test's own descriptors stay out of it.
        int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        if (null > 2) ::close(null);
        for (int fd : closed) ::close(fd);
        ::_exit(check());
    }
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

int standardDescriptorsAreDevNullAndFilesGoAbove() {
    if (!platform::ensureStandardDescriptors()) return 1;
    struct stat null{};
    if (::stat("/dev/null", &null) != 0) return 2;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st{};
        if (::fstat(fd, &st) != 0) return 10 + fd;
    }
    int file = ::open("/dev/zero", O_RDONLY);
    if (file < 3) return 20;
    // Input is read-only and output write-only, as a shell would open them.
    char c = 0;
    if (::write(1, "x", 1) != 1 || ::write(2, "x", 1) != 1 || ::read(0, &c, 1) != 0) return 30;
    return 0;
}

// Regression: with standard output closed, the first file a program opened
// (a save's temporary file) became descriptor 1 and got the transcript.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullSoNoFileTakesTheirPlace) {
    const struct {
        const char* name;
        std::initializer_list<int> closed;
    } cases[] = {
        {"output and error closed", {1, 2}},
        {"input closed", {0}},
        {"all three closed", {0, 1, 2}},
        {"only error closed", {2}},
        {"none closed", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inChildWithClosed(c.closed, standardDescriptorsAreDevNullAndFilesGoAbove), 0);
    }
}

}  // namespace
