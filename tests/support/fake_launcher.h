// A launcher for tests: records what it was asked to start and returns
// scripted results, so that a dialogue that starts programs runs in-process.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/process/launcher.h"

namespace testing_support {

class FakeLauncher : public platform::Launcher {
public:
    struct Call {
        std::string program;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    // The results of the next runs, in order; once used up, a clean run (started, status 0).
    std::deque<platform::LaunchResult> results;
    // Called during each run, where the child would be running.
    std::function<void(const Call&)> whileRunning;
    std::vector<Call> calls;

    platform::LaunchResult run(const std::string& program, const std::vector<std::string>& args) override {
        calls.push_back({program, args});
        if (whileRunning) whileRunning(calls.back());
        if (results.empty()) return {};
        platform::LaunchResult r = results.front();
        results.pop_front();
        return r;
    }
};

}  // namespace testing_support
