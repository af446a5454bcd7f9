// A progress bar on standard error, drawn only when it is a terminal.
#pragma once

#include <string>

namespace interchange {

class Progress {
public:
    // what: e.g. "reading DATA.SAV"; shown only when fd is a terminal.
    Progress(std::string what, int fd = 2);
    ~Progress() { done(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // share in [0, 1]; redrawn only when the shown percentage changes.
    void show(double share);
    // Clears the bar's line.
    void done();
    bool active() const { return active_; }

private:
    std::string what_;
    int fd_;
    bool active_;
    int shown_ = -1;
};

}  // namespace interchange
