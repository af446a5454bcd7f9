// What the console hands the screen or the terminal to without knowing it:
// another program, which runs with the terminal handed over, and the
// capture key's taker. The programs install them (the real launcher, the
// simulated machine), so the terminal depends on neither.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LaunchResult {
    // 0 when the program started; else the old error code (2 file not
    // found, 3 path not found, 5 access denied, 8 not enough memory, ...).
    int startError = 0;
    // The program's exit status, or 128 + the signal that ended it.
    int exitStatus = 0;
    // The signal that ended it, or 0.
    int signal = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Runs the program with the arguments (argv[1] on) to its end.
    virtual LaunchResult run(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Takes the screen when the capture key is pressed.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The 2000 code page 437 characters of the screen, row by row. False
    // when the console is to ring the bell: the capture was refused or
    // could not be kept.
    virtual bool capture(std::string_view screenChars) = 0;
};

}  // namespace platform
