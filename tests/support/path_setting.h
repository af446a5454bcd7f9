// An environment variable set for one scope: PATH, so a test decides which
// programs can be found, or TERM, which a display reads.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class EnvSetting {
public:
    EnvSetting(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* p = std::getenv(name_.c_str())) old_ = p;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~EnvSetting() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class PathSetting : public EnvSetting {
public:
    explicit PathSetting(const std::string& value) : EnvSetting("PATH", value) {}
};

}  // namespace testing_support
