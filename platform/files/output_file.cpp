/*
 * Checks an output path against the rules on links and letter case, words a refusal for the user,
 * and opens files for appending. Opening makes its own checks, links first and then case twins, so
 * it needs no earlier query. A refusal by rule gives errno EACCES and a kind, while other failures
 * give errno alone.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"

namespace platform {
namespace {

// The open itself can also fail with EACCES, so only a kind other than kNone marks a refusal by
// rule.
int refuse(OutputRefusal* out, OutputRefusal r) {
    if (out) *out = std::move(r);
    errno = EACCES;
    return -1;
}

OutputRefusal twinRefusal(const std::string& path) {
    std::string twin = caseTwinOf(path);
    if (twin.empty()) return {};
    struct stat st {};
    // With only DATA.TXT on disk, data.txt gives kOtherCase; with both there, kAmbiguous. lstat
    // makes a dangling link count as a name in use.
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    return {exists ? OutputRefusal::kAmbiguous : OutputRefusal::kOtherCase, std::move(twin)};
}

}  // namespace

OutputRefusal outputRefusal(const std::string& path) {
    std::string resolved;
    bool exists = false, throughLink = false;
    // Other error codes are not reported as such here; the checks below still run.
    if (resolveLinks(path, resolved, exists, throughLink) == doserr::kAccessDenied) return {OutputRefusal::kPlantedLink, {}};
    if (!exists && throughLink) return {OutputRefusal::kLinkToNothing, {}};
    return twinRefusal(path);
}

std::string refusalText(const OutputRefusal& refusal) {
    switch (refusal.kind) {
        case OutputRefusal::kPlantedLink:
            return "a link planted by another user; not followed";
        case OutputRefusal::kLinkToNothing:
            return "a link to no file; none is made through a link";
        case OutputRefusal::kAmbiguous:
            return "ambiguous: " + refusal.twin + " differs only by case";
        case OutputRefusal::kOtherCase: return "the name of " + refusal.twin + " in another case; use that name";
        case OutputRefusal::kNone: break;
    }
    return {};
}

std::string writeFailure(int code, const std::string& path) {
    // The rules are run again now, so the clause reflects the disk at this moment, and falls back
    // to the general text when none applies.
    if (code == doserr::kAccessDenied && !path.empty())
        if (std::string rule = refusalText(outputRefusal(path)); !rule.empty()) return rule;
    switch (code) {
        case doserr::kFileNotFound:
        case doserr::kPathNotFound: return "its directory does not exist";
        case doserr::kAccessDenied: return "permission denied (or the file is read-only)";
        case doserr::kDiskFull: return dosErrorText(code);
        default: return "it could not be written (error " + std::to_string(code) + ")";
    }
}

int openToAppend(const std::string& name, OutputRefusal* refusal) {
    if (refusal) *refusal = {};
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string path = pathInAnyCase(name);
    std::string resolved;
    bool exists = false, throughLink = false;
    const int code = resolveLinks(path, resolved, exists, throughLink);
    if (code == doserr::kAccessDenied) return refuse(refusal, {OutputRefusal::kPlantedLink, {}});
    if (code != doserr::kNone) {
        errno = ELOOP;
        return -1;
    }
    if (OutputRefusal twin = twinRefusal(path); twin.kind != OutputRefusal::kNone) return refuse(refusal, twin);
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    // Without O_EXCL, a file made by another process since the check is appended to, not an error.
    if (exists || !throughLink) {
        // The resolved path holds no link; one put in its place since it was
        // looked at is refused, not followed.
        fd = ::open(resolved.c_str(), flags | O_NOFOLLOW | (exists ? 0 : O_CREAT), 0666);
        if (fd < 0 && errno == ELOOP) return refuse(refusal, {OutputRefusal::kPlantedLink, {}});
    } else {
        // A link whose text leads nowhere may still be one the kernel
        // resolves itself (/dev/stdout, /proc/self/fd/N: an open pipe); it is
        // opened only to what exists, never to create a file.
        fd = ::open(path.c_str(), flags);
        if (fd < 0 && errno == ENOENT) return refuse(refusal, {OutputRefusal::kLinkToNothing, {}});
    }
    if (fd < 0) return -1;
    // O_NONBLOCK was for the open alone; left on, a write to a full pipe would fail with EAGAIN
    // instead of waiting.
    clearNonBlocking(fd);
    return fd;
}

}  // namespace platform
