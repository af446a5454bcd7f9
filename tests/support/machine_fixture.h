// A simulated machine for a test: a machine file in a temporary directory
// that the programs under test open as their own.
#pragma once

#include <fstream>
#include <string>

#include "platform/machine/machine_file.h"
#include "tests/support/testdir.h"

namespace testing_support {

class TempMachine {
public:
    TempMachine() : path_(dir_.path() + "/machine.img") { platform::dos::setMachineFilePath(path_); }
    ~TempMachine() { platform::dos::setMachineFilePath(""); }
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::string& path() const { return path_; }
    TempDir& dir() { return dir_; }

    // Writes m as the machine file.
    void store(const platform::dos::Machine& m) {
        platform::dos::MachineFile f(path_);
        if (f.create(m) != platform::dos::MachineStatus::Ok) throw std::runtime_error("cannot write " + path_);
    }
    // The machine in the file now.
    platform::dos::Machine load() const {
        platform::dos::MachineFile f(path_);
        if (f.open() != platform::dos::MachineStatus::Ok) throw std::runtime_error("cannot read " + path_);
        return f.machine();
    }
    // The file's bytes, to show that a run left it alone.
    std::string bytes() const {
        std::ifstream f(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

private:
    TempDir dir_;
    std::string path_;
};

}  // namespace testing_support
