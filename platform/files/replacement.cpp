#include "platform/files/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/fileset.h"

namespace platform {
namespace {

// ---- the temporaries a signal handler removes ----
//
// A name is entered before its file is created and taken out after the file
// is renamed or removed, so a handler never misses one; removing a name
// whose file is not there yet, or any more, does no harm. The entries form
// a list that only grows (an entry is reused once free), so that a handler
// walks it safely while another is added, however many are pending.

constexpr std::size_t kPendingPath = 4096;
enum SlotState : int { kFree, kFilling, kSet };

}  // namespace

struct PendingTemporary {
    std::atomic<int> state{kFree};
    PendingTemporary* next = nullptr;
    char path[kPendingPath];
};

namespace {

std::atomic<PendingTemporary*> pendingList{nullptr};

// The entry holding path, or null when the path is too long or no memory is
// left (the temporary is then still removed on every other way out).
PendingTemporary* enterPending(const std::string& path) {
    if (path.size() >= kPendingPath) return nullptr;
    PendingTemporary* slot = nullptr;
    for (PendingTemporary* s = pendingList.load(std::memory_order_acquire); s && !slot; s = s->next) {
        int expected = kFree;
        if (s->state.compare_exchange_strong(expected, kFilling)) slot = s;
    }
    if (!slot) {
        slot = new (std::nothrow) PendingTemporary;
        if (!slot) return nullptr;
        slot->state.store(kFilling, std::memory_order_relaxed);
        slot->next = pendingList.load(std::memory_order_relaxed);
        while (!pendingList.compare_exchange_weak(slot->next, slot, std::memory_order_acq_rel)) {
        }
    }
    std::memcpy(slot->path, path.c_str(), path.size() + 1);
    slot->state.store(kSet, std::memory_order_release);
    return slot;
}

void leavePending(PendingTemporary*& slot) {
    if (slot) slot->state.store(kFree, std::memory_order_release);
    slot = nullptr;
}

// The catchable signals whose default action ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU};

void onEndingSignal(int sig) {
    removePendingTemporaries();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered with the default action once this returns
}

// A program whose ending signals nobody handles (no terminal, so no
// terminal handlers) still removes its temporaries; a handler or an ignored
// signal chosen elsewhere is left as it is.
void watchEndingSignals() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) return;
    for (int sig : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction sa {};
        sa.sa_handler = onEndingSignal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        for (int other : kEndingSignals) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
}

std::string directoryOf(const std::string& path) {
    std::string dir, name;
    splitPath(path, dir, name);
    return dir;
}

mode_t currentUmask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Creates a new hidden file in dir, named with the pid so that a later run
// can tell whose it was; entered among the pending temporaries when slot is
// given. The descriptor, or -1 with errno set.
int createBeside(const std::string& dir, const char* prefix, std::string& name, PendingTemporary** slot) {
    static std::atomic<unsigned> serial{0};
    for (int tries = 0; tries < 100; ++tries) {
        timespec ts {};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        char tail[48];
        std::snprintf(tail, sizeof tail, "%ld.%x%lx", static_cast<long>(::getpid()), serial.fetch_add(1),
                      static_cast<unsigned long>(ts.tv_nsec) & 0xfffff);
        name = dir + "/" + prefix + tail;
        if (slot) *slot = enterPending(name);
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        int err = errno;
        if (slot) leavePending(*slot);
        name.clear();
        if (err != EEXIST) {
            errno = err;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// A file apart from every folder for the new contents of an in-place write.
int anonymousFile() {
    int fd = ::memfd_create("px-replacement", MFD_CLOEXEC);
    if (fd < 0) fd = ::open(P_tmpdir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd;
}

// Makes the file hold exactly the bytes; 0 or the old error code.
int overwrite(int fd, const std::string& bytes) {
    if (!writeAllAt(fd, bytes.data(), bytes.size(), 0) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
        ::fsync(fd) != 0)
        return dosErrorFromErrno(errno, true);
    return doserr::kNone;
}

int readWhole(int fd, std::string& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return dosErrorFromErrno(errno);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    if (!readAllAt(fd, bytes.data(), bytes.size(), 0, got)) return dosErrorFromErrno(errno);
    bytes.resize(got);
    return doserr::kNone;
}

}  // namespace

bool keepOwnerAndMode(int fd, const struct stat& old, unsigned mask) {
    struct stat mine {};
    bool kept = ::fstat(fd, &mine) == 0;
    if (kept && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid))
        kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    // After the owner: a change of owner clears set-id bits.
    return kept && ::fchmod(fd, old.st_mode & mask) == 0;
}

long writerPid(std::string_view digits) {
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

void removeStaleTemporaries(const std::string& dir, const std::function<long(std::string_view name)>& writerOf) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        long pid = writerOf(e->d_name);
        if (pid <= 0 || pid == ::getpid()) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void removePendingTemporaries() {
    for (PendingTemporary* s = pendingList.load(std::memory_order_acquire); s; s = s->next)
        if (s->state.load(std::memory_order_acquire) == kSet) ::unlink(s->path);
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

namespace {

// The writer of a temporary this class made (".pxtmp" pid "." ...), else 0.
// The copies of old contents an in-place write keeps (".pxbak") are never
// taken for stale: after a kill -9 they may be all that is left of them.
long replacementWriter(std::string_view name) {
    constexpr std::string_view lead = ".pxtmp";
    if (!name.starts_with(lead)) return 0;
    const std::size_t dot = name.find('.', lead.size());
    return dot == std::string_view::npos ? 0 : writerPid(name.substr(lead.size(), dot - lead.size()));
}

}  // namespace

int Replacement::begin(const std::string& path) {
    abandon();
    if (path.empty()) return doserr::kFileNotFound;
    std::string target;
    bool exists = false, throughLink = false;
    if (int code = resolveLinks(path, target, exists, throughLink); code != 0) return code;
    if (!exists && throughLink) return doserr::kAccessDenied;
    if (hasCaseTwin(path)) return doserr::kAccessDenied;
    watchEndingSignals();
    const std::string dir = directoryOf(target);
    struct stat old {};
    if (exists) {
        if (::lstat(target.c_str(), &old) != 0) return dosErrorFromErrno(errno, true);
        if (!S_ISREG(old.st_mode)) return doserr::kAccessDenied;
        if ((old.st_mode & 0222) == 0) return doserr::kAccessDenied;
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return dosErrorFromErrno(errno, true);
    }
    target_ = target;
    if (exists && old.st_nlink != 1) return beginInPlace(old);
    // A set cut off between its renames still needs the temporaries its
    // journal names. The journals are read only once a temporary turns up,
    // so a folder without any is read through once.
    std::optional<std::set<std::string>> journalled;
    removeStaleTemporaries(dir, [&](std::string_view name) -> long {
        const long writer = replacementWriter(name);
        if (writer == 0) return 0;
        if (!journalled) journalled = journalledTemporaries(dir);
        return journalled->count(std::string(name)) ? 0 : writer;
    });
    int fd = createBeside(dir, ".pxtmp", temp_, &slot_);
    if (fd < 0) {
        int err = errno;
        if (exists) return beginInPlace(old);
        target_.clear();
        return dosErrorForPath(err, target, true);
    }
    fd_ = fd;
    if (!exists) {
        ::fchmod(fd, 0644 & ~currentUmask());
        return doserr::kNone;
    }
    if (keepOwnerAndMode(fd, old, 07777)) return doserr::kNone;
    abandon();
    target_ = target;
    return beginInPlace(old);
}

int Replacement::beginInPlace(const struct stat& old) {
    struct stat now {};
    int fd = openRegular(target_.c_str(), O_RDWR | O_NOFOLLOW, now);
    if (fd == -1) {
        int err = errno;
        target_.clear();
        return dosErrorFromErrno(err, true);
    }
    if (fd < 0 || now.st_ino != old.st_ino || now.st_dev != old.st_dev) {
        if (fd >= 0) ::close(fd);  // changed since it was looked at
        target_.clear();
        return doserr::kAccessDenied;
    }
    int news = anonymousFile();
    if (news < 0) {
        int err = errno;
        ::close(fd);
        target_.clear();
        return dosErrorFromErrno(err, true);
    }
    targetFd_ = fd;
    fd_ = news;
    return doserr::kNone;
}

int Replacement::seal() {
    if (sealed_) return doserr::kNone;
    if (fd_ < 0) return doserr::kInvalidHandle;
    if (inPlace()) return doserr::kNone;  // written at commit, under its own guard
    int code = doserr::kNone;
    if (::fsync(fd_) != 0) code = dosErrorFromErrno(errno, true);
    if (::close(fd_) != 0 && code == 0) code = dosErrorFromErrno(errno, true);
    fd_ = -1;
    if (code != 0) {
        abandon();
        return code;
    }
    sealed_ = true;
    return code;
}

int Replacement::commit() {
    if (fd_ < 0 && !sealed_) return doserr::kInvalidHandle;
    if (inPlace()) return commitInPlace();
    int code = seal();
    if (code != 0) return code;
    sealed_ = false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        code = dosErrorFromErrno(errno, true);
        ::unlink(temp_.c_str());
    }
    leavePending(slot_);
    temp_.clear();
    return code;
}

bool Replacement::limitMode(unsigned allowed) {
    if (fd_ < 0 || inPlace()) return fd_ >= 0;
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && ::fchmod(fd_, st.st_mode & 07777 & (allowed | ~0777u)) == 0;
}

void Replacement::release() {
    leavePending(slot_);
    temp_.clear();
    abandon();
}

int Replacement::commitInPlace() {
    std::string fresh, previous;
    int code = readWhole(fd_, fresh);
    EndingSignalsHeld held;
    if (code == 0) code = readWhole(targetFd_, previous);
    if (code == 0) {
        // A copy of the old contents beside the file, for a crash meanwhile;
        // without a folder to write, the one in memory must do.
        std::string backup;
        int b = createBeside(directoryOf(target_), ".pxbak", backup, nullptr);
        if (b >= 0 && overwrite(b, previous) != 0) {
            ::close(b);
            ::unlink(backup.c_str());
            b = -1;
        }
        code = overwrite(targetFd_, fresh);
        bool restored = code == 0 || overwrite(targetFd_, previous) == 0;
        if (b >= 0) {
            ::close(b);
            if (restored) ::unlink(backup.c_str());  // else the copy is all that is left
        }
    }
    ::close(targetFd_);
    ::close(fd_);
    targetFd_ = fd_ = -1;
    target_.clear();
    return code;
}

void Replacement::abandon() {
    sealed_ = false;
    if (fd_ >= 0) ::close(fd_);
    if (targetFd_ >= 0) ::close(targetFd_);
    fd_ = targetFd_ = -1;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    leavePending(slot_);
    target_.clear();
}

}  // namespace platform
