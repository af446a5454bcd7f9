// A FIFO in a test: a call that would open it and wait for a writer for
// ever is given a deadline instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace testing_support {

inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// Runs call on its own thread; true when it returned by the deadline. On a
// timeout a writer comes and goes, so that a blocked open returns and its
// reads see the end, and false tells the test it hung.
template <class F>
bool returnsDespiteFifo(const std::string& fifo, F call, std::chrono::seconds deadline = std::chrono::seconds(20)) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(deadline) == std::future_status::ready) {
        done.get();
        return true;
    }
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
    done.wait();
    return false;
}

}  // namespace testing_support
