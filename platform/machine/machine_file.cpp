/*
 * Keeps one Machine in a fixed-size file: serialise and deserialise turn it into bytes and back,
 * and MachineFile moves those bytes to and from disk under an flock. open locks, reads and checks
 * before it hands over a machine; the caller changes it through machine() and calls save, which
 * renames a new file over the old one. That rename puts a different inode at the path, so lock
 * checks which inode it got, and create locks again after saving.
 */
#include "platform/machine/machine_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/replacement.h"

namespace platform::dos {

namespace {

// A function-local static is built on first use, so the override can be set or read even while
// other globals are being initialised.
std::string& overridePath() {
    static std::string p;
    return p;
}

// Eight bytes long, so it ends exactly where the version begins at kVersionAt.
constexpr std::string_view kMagic = "PXDOSMEM";

// Low byte first whatever the host's order: 0x1234 is stored as 34 12. The caller must leave two
// bytes of room at the offset.
void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, at + 2, static_cast<std::uint16_t>(v >> 16));
}
std::uint16_t get16(std::string_view s, std::size_t at) {
    // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended and spoiling
    // the other half of the word.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
std::uint32_t get32(std::string_view s, std::size_t at) {
    return get16(s, at) | (static_cast<std::uint32_t>(get16(s, at + 2)) << 16);
}

// Header layout.
constexpr std::size_t kVersionAt = 8, kMemSizeAt = 12, kLolAt = 16, kShellAt = 20, kEmsFlagsAt = 22,
                      kEmsPagesAt = 24, kRefusedCountAt = 26, kRefusedAt = 28;
// Each handle: a word with bit 0 set when in use (bit 1: its page map is
// saved), then its pages.
constexpr std::size_t kHandleBytes = 4;

constexpr std::string_view kTemporaryEnd = ".pxtmp";

// The writer's process id when entry is a temporary of the machine file
// called name ("." name "." pid ".pxtmp"), else 0.
long temporaryWriter(std::string_view entry, const std::string& name) {
    const std::string lead = "." + name + ".";
    // Using <= demands at least one character between lead and suffix. For machine.img,
    // ".machine.img.123.pxtmp" has 22 characters, less 13 of lead and 6 of suffix, which leaves
    // "123" for writerPid.
    if (entry.size() <= lead.size() + kTemporaryEnd.size() || !entry.starts_with(lead) || !entry.ends_with(kTemporaryEnd))
        return 0;
    return writerPid(entry.substr(lead.size(), entry.size() - lead.size() - kTemporaryEnd.size()));
}

// The machine file as it is to be replaced: a link is followed to the file
// it names, so that the link stays.
std::string replacedPath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath fails when nothing is there yet, and the path is then used as given. A dangling
    // link also comes back unresolved, and replaceWhole refuses it because lstat sees a link and
    // not a regular file.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Writes bytes whole to a temporary beside target and renames it over
// target, keeping an existing file's mode, owner and group. A target that
// is not a regular file, or one the user may not write (one without any
// write bit is read-only, even for root), is refused.
bool replaceWhole(const std::string& target, std::string_view bytes) {
    struct stat old{};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return false;
    const std::string temp = machineTemporary(target, ::getpid());
    // The temporary sits in the target's own directory because rename cannot cross file systems.
    // O_EXCL makes an existing entry of that name a failure, so nothing already there is written
    // into.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = !exists || keepOwnerAndMode(fd, old, 0777);
    // The data is synced before the rename, so that after a crash the machine's name does not lead
    // to contents that never reached the disk.
    ok = ok && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier failure; its own
    // error also prevents the rename.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string machineTemporary(const std::string& path, long pid) {
    std::string dir, name;
    splitPath(path, dir, name);
    // temporaryWriter takes this same form apart, so the two must change together or stale
    // temporaries are no longer recognised.
    return dir + "/." + name + "." + std::to_string(pid) + std::string(kTemporaryEnd);
}

std::string machineFilePath() {
    if (!overridePath().empty()) return overridePath();
    if (const char* p = std::getenv(kMachineVariable); p && *p) return p;
    std::string state;
    // A relative XDG_STATE_HOME is ignored and HOME is tried next. HOME=/home/u gives
    // /home/u/.local/state/panoptix/machine.img; with neither, the path is relative to the current
    // directory.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') state = x;
    else if (const char* h = std::getenv("HOME"); h && *h) state = std::string(h) + "/.local/state";
    else state = ".";
    return state + "/panoptix/machine.img";
}

void setMachineFilePath(const std::string& path) { overridePath() = path; }

std::string describe(MachineStatus status, const std::string& path) {
    switch (status) {
    case MachineStatus::Ok: return {};
    case MachineStatus::Missing:
        return "No simulated machine at " + path + " (px-dos new makes one).";
    case MachineStatus::NotAMachine: return path + " is not a simulated machine file.";
    case MachineStatus::WrongVersion: return path + " is a simulated machine of another version.";
    case MachineStatus::ReadFailed: return "The simulated machine at " + path + " could not be read.";
    case MachineStatus::WriteFailed: return "The simulated machine at " + path + " could not be written.";
    case MachineStatus::Busy: return "The simulated machine at " + path + " is in use by another program.";
    }
    return {};
}

std::string serialise(const Machine& m) {
    // Starting from zeros lets everything not written below read back as unused, in particular the
    // words of free handles.
    std::string s(kMachineFileSize, '\0');
    s.replace(0, kMagic.size(), kMagic);
    put32(s, kVersionAt, kMachineVersion);
    put32(s, kMemSizeAt, Memory::kSize);
    put16(s, kLolAt, m.listOfLists.offset);
    put16(s, kLolAt + 2, m.listOfLists.segment);
    put16(s, kShellAt, m.shellPsp);
    s[kEmsFlagsAt] = static_cast<char>((m.ems.present ? 1 : 0) | (m.ems.failing ? 2 : 0));
    put16(s, kEmsPagesAt, m.ems.totalPages);
    // Entries beyond kMaxRefused are dropped, since deserialise rejects a larger count.
    std::size_t refused = std::min(m.refusedFrees.size(), Machine::kMaxRefused);
    put16(s, kRefusedCountAt, static_cast<std::uint16_t>(refused));
    for (std::size_t i = 0; i < refused; ++i) put16(s, kRefusedAt + 2 * i, m.refusedFrees[i]);
    std::memcpy(s.data() + kMachineHeaderSize, m.memory.bytes().data(), Memory::kSize);
    std::size_t ems = kMachineHeaderSize + Memory::kSize;
    for (std::size_t h = 0; h < m.ems.handles.size(); ++h) {
        if (!m.ems.handles[h]) continue;
        // Handle h has four bytes at 4 * h into the area after the memory image, so handle 2
        // starts at byte 8. The first word is 1 for in use and 3 for in use with a saved map; a
        // free handle's saved map is not recorded.
        put16(s, ems + kHandleBytes * h, m.ems.savedMap[h] ? 3 : 1);
        put16(s, ems + kHandleBytes * h + 2, *m.ems.handles[h]);
    }
    return s;
}

// The header is checked before m is touched, but a bad handle word is found only after most of m
// has been overwritten. A caller must therefore discard m unless the result is Ok, as open does by
// reading into a new Machine.
MachineStatus deserialise(std::string_view s, Machine& m) {
    if (s.size() < kMachineHeaderSize || s.substr(0, kMagic.size()) != kMagic) return MachineStatus::NotAMachine;
    // Tested before the total size, so that an image of another version, which may have another
    // length, is reported as WrongVersion.
    if (get32(s, kVersionAt) != kMachineVersion) return MachineStatus::WrongVersion;
    if (s.size() != kMachineFileSize || get32(s, kMemSizeAt) != Memory::kSize) return MachineStatus::NotAMachine;
    std::uint8_t flags = static_cast<std::uint8_t>(s[kEmsFlagsAt]);
    std::uint16_t refused = get16(s, kRefusedCountAt);
    if ((flags & ~3u) != 0 || refused > Machine::kMaxRefused) return MachineStatus::NotAMachine;
    m.listOfLists = {get16(s, kLolAt), get16(s, kLolAt + 2)};
    m.shellPsp = get16(s, kShellAt);
    m.ems.present = flags & 1;
    m.ems.failing = flags & 2;
    m.ems.totalPages = get16(s, kEmsPagesAt);
    m.refusedFrees.clear();
    for (std::size_t i = 0; i < refused; ++i) m.refusedFrees.push_back(get16(s, kRefusedAt + 2 * i));
    std::memcpy(m.memory.bytes().data(), s.data() + kMachineHeaderSize, Memory::kSize);
    std::size_t ems = kMachineHeaderSize + Memory::kSize;
    for (std::size_t h = 0; h < m.ems.handles.size(); ++h) {
        std::uint16_t used = get16(s, ems + kHandleBytes * h);
        // 2 would mean a saved map on a handle not in use, which serialise never writes.
        if (used != 0 && used != 1 && used != 3) return MachineStatus::NotAMachine;
        if (used) m.ems.handles[h] = get16(s, ems + kHandleBytes * h + 2);
        else m.ems.handles[h].reset();
        m.ems.savedMap[h] = used == 3;
    }
    return MachineStatus::Ok;
}

MachineFile::~MachineFile() { close(); }

// Can be called repeatedly. Only the lock goes: machine_ stays, so the last machine read can still
// be reached.
void MachineFile::close() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

// Locks the file that the path names now: after waiting for the lock the
// path may name a newer file (another program saved meanwhile), and then
// that one is locked instead.
MachineStatus MachineFile::lock(bool mayBeMissing, Wait wait) {
    // An flock belongs to the open file, so a lock still held through the old descriptor would
    // block a second one on the same file, even within this process.
    close();
    for (;;) {
        struct stat st{};
        int fd = openRegular(path_.c_str(), O_RDONLY, st);
        if (fd == -2) return MachineStatus::NotAMachine;
        if (fd < 0) {
            // Ok here means that no file exists and no lock is held: fd_ stays -1.
            if (errno == ENOENT) return mayBeMissing ? MachineStatus::Ok : MachineStatus::Missing;
            return MachineStatus::ReadFailed;
        }
        int r;
        do r = ::flock(fd, LOCK_EX | (wait == Wait::No ? LOCK_NB : 0));
        while (r != 0 && errno == EINTR);
        if (r != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return MachineStatus::Busy;
        }
        struct stat now{};
        // If a writer renames inode 11 over inode 10 while this call waits on 10, the lock
        // obtained is on a file the path no longer names. The numbers differ, so the loop drops it
        // and opens 11.
        if (r == 0 && ::stat(path_.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
            fd_ = fd;
            return MachineStatus::Ok;
        }
        ::close(fd);
        if (r != 0) return MachineStatus::ReadFailed;
    }
}

MachineStatus MachineFile::open(Wait wait) {
    MachineStatus st = lock(false, wait);
    if (st != MachineStatus::Ok) return st;
    struct stat info{};
    if (::fstat(fd_, &info) != 0) return MachineStatus::ReadFailed;
    // Checked before reading, so a large file of another kind is not read in.
    if (static_cast<std::size_t>(info.st_size) != kMachineFileSize) {
        // The header alone is enough to tell another version from another kind of file, and a
        // smaller file is read only to its own length. deserialise cannot return Ok for it, as the
        // size is wrong.
        std::string head(std::min<std::size_t>(kMachineHeaderSize, static_cast<std::size_t>(info.st_size)), '\0');
        ssize_t n = ::pread(fd_, head.data(), head.size(), 0);
        head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        Machine probe;
        MachineStatus s = deserialise(head, probe);
        close();
        return s == MachineStatus::WrongVersion ? s : MachineStatus::NotAMachine;
    }
    std::string bytes(kMachineFileSize, '\0');
    std::size_t got = 0;
    if (!readAllAt(fd_, bytes.data(), bytes.size(), 0, got) || got != bytes.size()) {
        close();
        return MachineStatus::ReadFailed;
    }
    // Read into a separate object, so that a failed open leaves any machine loaded earlier as it
    // was.
    auto m = std::make_unique<Machine>();
    MachineStatus s = deserialise(bytes, *m);
    if (s != MachineStatus::Ok) {
        close();
        return s;
    }
    machine_ = std::move(m);
    return MachineStatus::Ok;
}

MachineStatus MachineFile::save() {
    // Needs a machine from an earlier open or create; without one nothing on disk is touched.
    if (!machine_) return MachineStatus::WriteFailed;
    const std::string target = replacedPath(path_);
    std::string dir, name;
    // Split from the resolved target, not from path_, because replaceWhole puts its temporaries
    // beside the target and under its name.
    splitPath(target, dir, name);
    removeStaleTemporaries(dir, [&name](std::string_view entry) { return temporaryWriter(entry, name); });
    return replaceWhole(target, serialise(*machine_)) ? MachineStatus::Ok : MachineStatus::WriteFailed;
}

MachineStatus MachineFile::create(const Machine& m) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(path_).parent_path();
    // An error is not reported here: if the directory is still missing, lock accepts the absent
    // file and save then returns WriteFailed.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // Waits for a program that is using an existing machine before replacing it.
    MachineStatus st = lock(true);
    if (st != MachineStatus::Ok) return st;
    machine_ = std::make_unique<Machine>(m);
    st = save();
    if (st != MachineStatus::Ok) return st;
    // Hold the lock on the file just written, as open would.
    return lock(false);
}

}  // namespace platform::dos
