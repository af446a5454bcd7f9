// PATH set for one scope, so a test decides which programs can be found.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class PathSetting {
public:
    explicit PathSetting(const std::string& value) {
        if (const char* p = std::getenv("PATH")) old_ = p;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~PathSetting() {
        if (old_) ::setenv("PATH", old_->c_str(), 1);
        else ::unsetenv("PATH");
    }
    PathSetting(const PathSetting&) = delete;
    PathSetting& operator=(const PathSetting&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace testing_support
