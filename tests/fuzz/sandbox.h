// A working folder of the fuzz targets' own (in memory where /dev/shm is
// there), emptied and given its fixture files again before every input, so
// that one input's files never change what the next one finds. The targets
// work in it as their current directory, so corpus folders are given to
// them by absolute paths.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/dosname.h"

namespace fuzzing {

class Sandbox {
public:
    Sandbox() {
        std::string tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/pxfuzzXXXXXX" : "/tmp/pxfuzzXXXXXX";
        if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) std::abort();
        path_ = tmpl;
        platform::setDriveMap("");
        // Printed output goes to the printer file rather than to a spooler.
        ::setenv("PATH", "", 1);
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    const std::string& path() const { return path_; }

    // Removes every file of the folder and writes the fixture's.
    void reset(std::initializer_list<std::pair<const char*, std::string_view>> files) const {
        if (::chdir(path_.c_str()) != 0) std::abort();
        platform::setDriveMap("");
        platform::setLoggedDrive('C');
        removeAll(path_);
        for (const auto& [name, bytes] : files) std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }

private:
    // Everything inside dir, which itself stays.
    static void removeAll(const std::string& dir) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
    }
    std::string path_;
};

// Whether answers could name a file outside the sandbox: a Linux path
// (a "/") or a way up (".."). A backslash at the start of a name is the
// drive's root, which is the sandbox. Such inputs are skipped by the targets
// whose sessions write files, so that fuzzing never writes elsewhere.
inline bool couldLeaveSandbox(std::string_view input) {
    return input.find('/') != std::string_view::npos || input.find("..") != std::string_view::npos;
}

// A small survey: three variables, some records with values outside the
// labels and one field that is not a number.
inline constexpr std::string_view kLabels =
    "\"SEX\",\"Sex of respondent\"\r\n\"SEX\",\"Male\"\r\n\"SEX\",\"Female\"\r\n"
    "\"AGE\",\"Age group\"\r\n\"AGE\",\"Under 30\"\r\n\"AGE\",\"30 to 50\"\r\n\"AGE\",\"Over 50\"\r\n"
    "\"SCORE\",\"Score on the test\"\r\n";
inline constexpr std::string_view kData =
    "1,1,12.5\r\n2,3,7\r\n1,2,9.25\r\n2,2,x\r\n9,1,-3\r\n1 3 100\r\n2;1;0\r\n";

}  // namespace fuzzing
