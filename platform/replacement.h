// Creating a file that may replace another: the new contents go to a
// temporary file in the target's directory, renamed over the target only
// once written whole, so a failed write never destroys the old file.
#pragma once

#include <string>

namespace platform {

class Replacement {
public:
    Replacement() = default;
    ~Replacement() { abandon(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Prepares the temporary for path; 0 or the old error code. A symbolic
    // link is followed, so the file it points to is the one replaced. An
    // existing target must be a regular file the user may write and must
    // have a write bit (a file without any is read-only, even for root);
    // the new file gets its mode, owner and group, and when the owner or
    // group cannot be kept the replacement is refused (5) rather than taking
    // the file away from its owner.
    int begin(const std::string& path);
    // The temporary's descriptor while prepared, else -1.
    int fd() const { return fd_; }
    // Syncs and closes the temporary and renames it over the target; 0 or
    // the old error code. The temporary is gone afterwards either way.
    int commit();
    // Closes and removes the temporary, leaving the target as it was.
    void abandon();

private:
    int fd_ = -1;
    std::string target_, temp_;
};

}  // namespace platform
