// The file the simulated machine lives in, shared by every program: a
// header with a version, the 1 MiB memory image and the expanded memory
// state. A program locks it (flock) for as long as it works on the machine
// and writes changes whole (a temporary file renamed over the old one), so
// no program ever sees a half-written machine.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace platform::dos {

// The file's place: PX_MACHINE when set, else machine.img in the user's
// state directory ($XDG_STATE_HOME/panoptix, by default
// ~/.local/state/panoptix).
constexpr const char* kMachineVariable = "PX_MACHINE";
std::string machineFilePath();
// Replaces what the environment says (tests); an empty path goes back to it.
void setMachineFilePath(const std::string& path);

enum class MachineStatus {
    Ok,
    Missing,      // no file there
    NotAMachine,  // wrong size, signature or contents
    WrongVersion,
    ReadFailed,
    WriteFailed,
};

// The words a user is shown for a status, naming the file.
std::string describe(MachineStatus status, const std::string& path);

// Serialised form (exposed for tests of the checks).
constexpr std::size_t kMachineHeaderSize = 128;
constexpr std::size_t kMachineEmsSize = 1024;
constexpr std::size_t kMachineFileSize = kMachineHeaderSize + Memory::kSize + kMachineEmsSize;
constexpr std::uint32_t kMachineVersion = 1;
std::string serialise(const Machine& m);
MachineStatus deserialise(std::string_view bytes, Machine& m);

class MachineFile {
public:
    explicit MachineFile(std::string path = machineFilePath()) : path_(std::move(path)) {}
    ~MachineFile();
    MachineFile(const MachineFile&) = delete;
    MachineFile& operator=(const MachineFile&) = delete;

    const std::string& path() const { return path_; }

    // Locks the file (waiting for another program to finish with it) and
    // reads the machine. Never creates a file.
    MachineStatus open();
    // Writes m as the machine, creating the file (and its directory) or
    // replacing the one there; the lock is held afterwards as after open.
    MachineStatus create(const Machine& m);
    Machine& machine() { return *machine_; }
    // Writes the machine back whole while still holding the lock.
    MachineStatus save();
    // Gives the lock up.
    void close();

private:
    MachineStatus lock(bool mayBeMissing);
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<Machine> machine_;
};

}  // namespace platform::dos
