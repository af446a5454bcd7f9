/*
 * Turns errno values into the old error codes, and those codes into words for the user.
 * dosErrorForPath settles only ENOENT itself, by looking at the disk, and hands every other value
 * to the switch in dosErrorFromErrno. No state is kept, and errno is taken as an argument, so a
 * caller must pass it on before another call changes it.
 */
#include "platform/files/doserror.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace platform {

int dosErrorFromErrno(int err, bool writing) {
    switch (err) {
    case 0: return doserr::kNone;
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return doserr::kPathNotFound;
    case EMFILE:
    case ENFILE: return doserr::kTooManyOpenFiles;
    // A read-only file system is access denied, as a write-protected file was.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return doserr::kAccessDenied;
    case EBADF: return doserr::kInvalidHandle;
    case ENOMEM: return doserr::kNotEnoughMemory;
    case ENOEXEC: return doserr::kBadFormat;
    case ENXIO:
    case ENODEV: return doserr::kInvalidDrive;
    // The one case where writing changes the answer.
    case EIO: return writing ? doserr::kWriteFault : doserr::kReadFault;
    case EBUSY: return doserr::kSharingViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return doserr::kDiskFull;
    case EEXIST: return doserr::kFileExists;
    case EINVAL: return doserr::kInvalidParameter;
    default: return doserr::kGeneralFailure;
    }
}

int dosErrorForPath(int err, std::string_view path, bool writing) {
    if (err != ENOENT) return dosErrorFromErrno(err, writing);
    std::size_t slash = path.find_last_of('/');
    // "NAME" lies in the current directory and "/NAME" in the root, so no directory on the way can
    // be missing. For "/NAME" the cut would also leave an empty string, which stat refuses.
    if (slash == std::string_view::npos || slash == 0) return doserr::kFileNotFound;
    struct stat st;
    const std::string dir(path.substr(0, slash));
    // For "SUB/A.TXT" this looks at "SUB": a directory there gives 2, nothing or a plain file
    // gives 3.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? doserr::kFileNotFound : doserr::kPathNotFound;
}

std::string dosErrorText(int code) {
    switch (code) {
    case doserr::kDiskFull: return "the disk is full";
    case doserr::kAccessDenied: return "access denied";
    case doserr::kFileNotFound: return "no such file or directory";
    case doserr::kPathNotFound: return "no such directory";
    case doserr::kInvalidDrive: return "no such drive";
    default: return "error " + std::to_string(code);
    }
}

}  // namespace platform
