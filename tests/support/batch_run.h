// A real program run as a batch job in a TempDir: its answers on standard
// input from a file, its transcript and errors on standard output and error
// into files.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/testdir.h"

namespace testing_support {

struct BatchOutcome {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out, err;
};

// A program that hangs is killed by its alarm, so the test fails instead of
// waiting for ever. args are its command-line arguments.
// inChild runs in the child just before the program starts (to change its
// limits, its user or its descriptors).
inline BatchOutcome runBatch(const TempDir& d, const std::string& program, const std::string& answers,
                             std::vector<std::string> args = {}, const std::function<void()>& inChild = {}) {
    d.write("answers.in", answers);
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("answers.in", O_RDONLY);
        int out = ::open("transcript.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open("stderr.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd : {in, out, err})
            if (fd > 2) ::close(fd);
        ::unsetenv("DOS_DRIVES");
        ::alarm(60);
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    BatchOutcome r;
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.out = d.read("transcript.out");
    r.err = d.read("stderr.out");
    return r;
}

// The same with the standard descriptors in closed (0, 1, 2) closed when it starts.
inline BatchOutcome runBatch(const TempDir& d, const std::string& program, const std::string& answers,
                             std::vector<std::string> args, const std::vector<int>& closed) {
    return runBatch(d, program, answers, std::move(args), [&closed] {
        for (int fd : closed) ::close(fd);
    });
}

}  // namespace testing_support
