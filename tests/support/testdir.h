// A fresh working directory for a test: the programs open files relative to
// the current directory, as the old ones did on their current drive.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/dosname.h"

namespace testing_support {

// The names in dir, hidden ones too.
inline std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pxtestXXXXXX";
        path_ = ::mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        platform::setDriveMap("");
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    // Writes bytes exactly as given.
    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream f(path_ + "/" + name, std::ios::binary);
        f << bytes;
    }
    // Writes lines, each ended by CR LF.
    void writeLines(const std::string& name, std::initializer_list<std::string_view> lines) const {
        std::string s;
        for (auto l : lines) {
            s += l;
            s += "\r\n";
        }
        write(name, s);
    }
    std::string read(const std::string& name) const {
        std::ifstream f(path_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

private:
    std::string path_;
    std::filesystem::path old_;
};

}  // namespace testing_support
