// Starting another program and waiting for it, as the old load-and-execute
// service did: the caller learns whether the start failed (as an old error
// code) and, if not, how the program ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/handover.h"

namespace platform {

// Where a program name leads. A name holding a slash is a path (relative to
// the current directory unless it starts with one). A bare name is looked
// for beside the running program's own executable, so the suite's programs
// find each other in their bin/ directory, and then in the directories of
// PATH; empty entries of PATH are skipped rather than taken as the current
// directory, so a bare name never runs a file that happens to lie there.
// Only an executable regular file is taken. On failure error is the old
// error code: 2 when nothing of the name exists, 3 when a directory of the
// path does not, 5 when what was found cannot be run.
std::optional<std::string> findProgram(const std::string& name, int& error);

// An executable regular file of that bare name in the directories of PATH,
// empty entries skipped as above; nullopt when there is none.
std::optional<std::string> findOnPath(const std::string& name);

// The directory of the running program's own executable (where the suite's
// programs are installed side by side), or "" when it cannot be told.
std::string programDirectory();

// The real launcher: the program is started directly (posix_spawn, never a
// shell) with this program's standard input, output and error. While it
// runs, this program ignores SIGINT and SIGQUIT, which the child gets with
// the action this program had inherited (ignored only if it was ignored),
// so Ctrl-C ends the child and not the parent. SIGTERM and SIGHUP sent to
// this program alone are passed on to the child; once it has ended, this
// program ends by the same signal.
class ProcessLauncher : public Launcher {
public:
    LaunchResult run(const std::string& program, const std::vector<std::string>& args) override;
};

// Ignores a signal for the rest of the run; programs this one starts get the
// action it had inherited. SIGXFSZ is ignored so that a write beyond the
// file-size limit fails (EFBIG) into the program's own error path.
void ignoreSignalForThisProgram(int sig);

}  // namespace platform
