// A shared folder as /tmp is (sticky, anyone may write) inside a test's
// TempDir, where the second user plants links to a file of this user's in a
// private folder beside it. Needs root, as the second user does.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/second_user.h"
#include "tests/support/testdir.h"

namespace testing_support {

class SharedFolder {
public:
    // S/ the shared folder, victim/ the private one, with victim/notes.txt.
    explicit SharedFolder(const TempDir& d) : root_(d.path()) {
        ::chmod(root_.c_str(), 0755);
        std::filesystem::create_directories(root_ + "/S");
        std::filesystem::create_directories(root_ + "/victim");
        ::chmod((root_ + "/S").c_str(), 01777);
        ::chmod((root_ + "/victim").c_str(), 0700);
        d.write("victim/notes.txt", kNotes);
    }
    static constexpr const char* kNotes = "secret\r\n";

    // The absolute path of a name in victim/.
    std::string victim(const std::string& name) const { return root_ + "/victim/" + name; }
    // The second user's link S/name to target; false when it could not be made.
    bool plant(const std::string& name, const std::string& target) const {
        const std::string link = root_ + "/S/" + name;
        return asSecondUser([&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }) == 0;
    }

private:
    std::string root_;
};

}  // namespace testing_support
