// The real px-import and px-export run in a TempDir with arguments, their
// standard output and error caught in files.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/testdir.h"

extern char** environ;

namespace interchange_tests {

struct Run {
    int status = -1;
    std::string out, err;
};

// Standard input is empty; a program that hangs is killed by its alarm.
inline Run run(const testing_support::TempDir& d, const std::string& program, std::vector<std::string> args,
               const char* input = "/dev/null") {
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open(input, O_RDONLY);
        int out = ::open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::unsetenv("DOS_DRIVES");
        ::alarm(120);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Run r;
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = d.read("run.out");
    r.err = d.read("run.err");
    ::unlink((d.path() + "/run.out").c_str());
    ::unlink((d.path() + "/run.err").c_str());
    return r;
}

inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace interchange_tests
