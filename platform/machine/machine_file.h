// The file the simulated machine lives in, shared by every program: a
// header with a version, the 1 MiB memory image and the expanded memory
// state. A program locks it (flock) while it reads, changes and writes the
// machine, never across a delay or a tune, and writes changes whole (a
// temporary file renamed over the old one), so no program ever sees a
// half-written machine. The temporary carries its writer's process id, so
// that one left by a writer that was killed is known and removed by the next.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/machine.h"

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
    Busy,  // another program holds the lock, and the caller would not wait
};

// The words a user is shown for a status, naming the file.
std::string describe(MachineStatus status, const std::string& path);

// The temporary a writer with that process id makes for the machine file at
// path: a hidden file beside it (exposed for tests).
std::string machineTemporary(const std::string& path, long pid);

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

    // Locks the file and reads the machine; never creates a file. Unless
    // told to wait for another program to finish with it, a machine in use
    // is Busy at once.
    enum class Wait { Yes, No };
    MachineStatus open(Wait wait = Wait::Yes);
    // Writes m as the machine, creating the file (and its directory) or
    // replacing the one there; the lock is held afterwards as after open.
    MachineStatus create(const Machine& m);
    Machine& machine() { return *machine_; }
    // Writes the machine back whole while still holding the lock; first
    // removes the temporaries of writers that are gone.
    MachineStatus save();
    // Gives the lock up.
    void close();

private:
    MachineStatus lock(bool mayBeMissing, Wait wait = Wait::Yes);
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<Machine> machine_;
};

}  // namespace platform::dos
