// A pipe fed from a thread, so that a reader can meet more than a pipe holds.
#pragma once

#include <unistd.h>

#include <string>
#include <thread>

#include "platform/files/fdio.h"

namespace testing_support {

class PipeFeeder {
public:
    explicit PipeFeeder(std::string bytes) : bytes_(std::move(bytes)) {
        if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
        writer_ = std::thread([this] {
            platform::writeAll(fds_[1], bytes_.data(), bytes_.size());
            ::close(fds_[1]);
        });
    }
    ~PipeFeeder() {
        finish();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    bool ok() const { return fds_[0] >= 0; }
    int readEnd() const { return fds_[0]; }
    // Waits until everything was written (or the reader went); the read end stays open.
    void finish() {
        if (writer_.joinable()) writer_.join();
    }

private:
    std::string bytes_;
    int fds_[2] = {-1, -1};
    std::thread writer_;
};

}  // namespace testing_support
