// Runs a script in R, the independent reference for the statistics.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. runR passes it on, so R starts with the test's own
// environment.
extern char** environ;

namespace testing_support {

inline bool rscriptAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/Rscript").c_str(), X_OK) == 0) return true;
    return false;
}

// The numbers R prints, or nullopt when it fails.
inline std::optional<std::vector<double>> runR(const std::string& script) {
    char name[] = "/tmp/pxrscriptXXXXXX";
    // mkstemp fills in the X's of name in place, so name must be a writable array. From here on it
    // is the path given to Rscript and removed at the end.
    int fd = ::mkstemp(name);
    if (fd < 0) return std::nullopt;
    std::FILE* f = ::fdopen(fd, "w");
    std::fputs(script.c_str(), f);
    // Closing flushes the script to disk, which must happen before R opens it.
    std::fclose(f);
    // Started directly, with its output on a pipe and its chatter dropped.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ::unlink(name);
        return std::nullopt;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipeFds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string vanilla = "--vanilla";
    std::string prog = "Rscript";
    char* argv[] = {prog.data(), vanilla.data(), name, nullptr};
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, "Rscript", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipeFds[1]);
    std::string text;
    char buf[4096];
    // The output is drained before waitpid, since a child that fills the pipe would block and
    // never exit. Read returns 0 only when no write end is open, hence the parent's copy is closed
    // first.
    for (;;) {
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = -1;
    if (rc == 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    // A word that strtod cannot read becomes 0, not an error, so a script has to print bare
    // numbers: an index such as "[1]" would add a 0.
    std::vector<double> out;
    std::stringstream in(text);
    std::string word;
    while (in >> word) out.push_back(std::strtod(word.c_str(), nullptr));
    ::unlink(name);
    // Numbers already read are dropped when R ends with an error.
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

}  // namespace testing_support
