// Errors in the old system's terms: the codes its programs showed the user
// (2 file not found, 5 access denied, ...), mapped from errno in one place.
#pragma once

#include <string>
#include <string_view>

namespace platform {

namespace doserr {
constexpr int kNone = 0;
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kBadFormat = 11;
constexpr int kInvalidDrive = 15;
constexpr int kWriteProtect = 19;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kDiskFull = 39;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
}  // namespace doserr

// The old error code for an errno value (0 for 0). The table:
//   ENOENT 2 (see dosErrorForPath); ENOTDIR, ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4;
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY 5; EBADF 6; ENOMEM 8;
//   ENOEXEC 11; ENXIO, ENODEV 15; EIO 29 on a write, 30 on a read;
//   EBUSY 32; ENOSPC, EFBIG, EDQUOT 39; EEXIST 80; EINVAL 87;
//   anything else 31 (general failure).
int dosErrorFromErrno(int err, bool writing = false);
// The same for a failed operation on path, which tells the two kinds of
// ENOENT apart: 2 when the file is missing, 3 (path not found) when a
// directory on the way to it is.
int dosErrorForPath(int err, std::string_view path, bool writing = false);

// What a code means, in words for the user: "the disk is full", "access
// denied", "no such file or directory", "no such directory", "no such
// drive", and "error N" for the rest. (A failed write of a named output
// file is told by writeFailure, in output_file.h.)
std::string dosErrorText(int code);

}  // namespace platform
