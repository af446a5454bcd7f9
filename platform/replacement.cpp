/*
 * Writes new contents to a temporary beside the target, then swaps it in with a single rename.
 * begin() resolves the path and opens the temporary, the caller writes through the descriptor, and
 * commit() or abandon() ends the attempt. An open fd_ marks a prepared replacement; a non-empty
 * temp_ names a file still to be removed.
 */
#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/doserror.h"

namespace platform {
namespace {

std::string directoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The umask can only be read by setting it, so it is zero for a moment for the whole process.
mode_t currentUmask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

int Replacement::begin(const std::string& path) {
    abandon();
    if (path.empty()) return doserr::kFileNotFound;
    // Follow links by hand: the last link's destination may not exist yet,
    // and then it is created there.
    std::string target = path;
    struct stat old {};
    bool exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.c_str(), &old) != 0) {
            if (errno != ENOENT) return dosErrorFromErrno(errno, true);
            break;
        }
        if (!S_ISLNK(old.st_mode)) {
            exists = true;
            break;
        }
        // Forty links are followed and the next one is refused, which also ends a cycle of links.
        if (hops == 40) return doserr::kPathNotFound;
        // One byte more than the reported size, so a completely filled buffer shows that the link
        // has grown. A reported size of 0 gets 255.
        std::vector<char> buf(static_cast<std::size_t>(old.st_size > 0 ? old.st_size : 255) + 1);
        ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n < 0) return dosErrorFromErrno(errno, true);
        if (static_cast<std::size_t>(n) >= buf.size()) return doserr::kPathNotFound;  // changed meanwhile
        std::string dest(buf.data(), static_cast<std::size_t>(n));
        // A relative destination counts from the link's own directory: /a/b pointing to c gives
        // /a/c.
        target = dest[0] == '/' ? dest : directoryOf(target) + "/" + dest;
    }
    if (exists) {
        if (!S_ISREG(old.st_mode)) return doserr::kAccessDenied;
        if ((old.st_mode & 0222) == 0) return doserr::kAccessDenied;
        if (::access(target.c_str(), W_OK) != 0) return dosErrorFromErrno(errno, true);
    }
    // Same directory as the target, because rename cannot cross file systems.
    std::string tmpl = directoryOf(target) + "/.pxtmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return dosErrorForPath(errno, tmpl, true);
    fd_ = fd;
    temp_ = name.data();
    target_ = target;
    if (exists) {
        struct stat mine {};
        bool kept = ::fstat(fd, &mine) == 0;
        if (kept && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid))
            kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        // After the owner: a change of owner clears set-id bits.
        if (!kept || ::fchmod(fd, old.st_mode & 0777) != 0) {
            abandon();
            return doserr::kAccessDenied;
        }
    } else {
        ::fchmod(fd, 0644 & ~currentUmask());
    }
    return doserr::kNone;
}

int Replacement::commit() {
    if (fd_ < 0) return doserr::kInvalidHandle;
    int code = doserr::kNone;
    if (::fsync(fd_) != 0) code = dosErrorFromErrno(errno, true);
    if (::close(fd_) != 0 && code == 0) code = dosErrorFromErrno(errno, true);
    fd_ = -1;
    // Reached with the data synced and closed; an earlier error skips the rename, so the target
    // stays untouched.
    if (code == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) code = dosErrorFromErrno(errno, true);
    if (code != 0) ::unlink(temp_.c_str());
    // Cleared so that a later abandon() or the destructor finds nothing to unlink.
    temp_.clear();
    return code;
}

void Replacement::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace platform
