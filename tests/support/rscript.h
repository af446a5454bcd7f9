// Runs a script in R, the independent reference for the statistics.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline bool rscriptAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/Rscript").c_str(), X_OK) == 0) return true;
    return false;
}

// The numbers R prints, or nullopt when it fails.
inline std::optional<std::vector<double>> runR(const std::string& script) {
    char name[] = "/tmp/pxrscriptXXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) return std::nullopt;
    std::FILE* f = ::fdopen(fd, "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    std::FILE* p = ::popen(("Rscript --vanilla " + std::string(name) + " 2>/dev/null").c_str(), "r");
    std::vector<double> out;
    if (p) {
        char buf[4096];
        std::string text;
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
        std::stringstream in(text);
        std::string word;
        while (in >> word) out.push_back(std::strtod(word.c_str(), nullptr));
    }
    int status = p ? ::pclose(p) : -1;
    ::unlink(name);
    if (status != 0) return std::nullopt;
    return out;
}

}  // namespace testing_support
