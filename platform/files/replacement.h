// Creating a file that may replace another, so that a failed write never
// destroys the old file. Two ways, chosen by what each keeps:
//  - by rename: the new contents go to a temporary file in the target's
//    folder, renamed over the target once written whole. Taken for a new
//    file, and for an old one when the folder may be written, the new file
//    can keep the old one's owner and group, and the old file has one link.
//  - in place: otherwise (a shared file in a folder the user may not write,
//    another user's or group's file, a file with more links). The new
//    contents are gathered apart (in memory); at commit a copy of the old
//    contents is kept (in memory, and beside the file when the folder may be
//    written, for a crash), the new contents are written into the old file,
//    and on a failure the old contents are put back and the failure reported.
//    The file keeps its owner, group, mode and links.
#pragma once

#include <signal.h>

#include <functional>
#include <string>
#include <string_view>

struct stat;

namespace platform {

struct PendingTemporary;

class Replacement {
public:
    Replacement() = default;
    ~Replacement() { abandon(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Prepares the replacement of path; 0 or the old error code. Symbolic
    // links are followed to the file replaced, but only where the kernel's
    // protection of shared folders would follow them, and never to create a
    // file through a link that leads nowhere (both refused with 5). An
    // existing target must be a regular file the user may write and must
    // have a write bit (a file without any is read-only, even for root), and
    // its name must have no twin in another case (5).
    int begin(const std::string& path);
    // Where the new contents are written while prepared, else -1.
    int fd() const { return fd_; }
    // Whether the old file is written in place (see above).
    bool inPlace() const { return targetFd_ >= 0; }
    // Puts the new contents in place; 0 or the old error code, the old file
    // then as it was. Nothing temporary is left either way.
    int commit();
    // Makes the new contents durable without putting them in place yet, so
    // that a set of files can be put in place together; 0 or the old error
    // code. commit then only renames (or, in place, writes).
    int seal();
    // The file replaced, and the temporary holding the new contents (empty
    // in place), while prepared.
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temp_; }
    // Takes from the new file's mode every permission bit not in allowed
    // (a file written in place keeps its own mode); false when it cannot.
    bool limitMode(unsigned allowed);
    // Forgets the temporary without removing it: a journal now names it.
    void release();
    // Throws the new contents away, leaving the target as it was.
    void abandon();

private:
    int beginInPlace(const struct stat& old);
    int commitInPlace();
    int fd_ = -1;
    bool sealed_ = false;
    int targetFd_ = -1;  // in place: the old file
    PendingTemporary* slot_ = nullptr;  // the temporary's entry among the pending ones
    std::string target_, temp_;
};

// Holds the catchable signals that end a program back for its lifetime, so
// that what is done meanwhile is done whole.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Gives the new file open on fd the owner and group of the old file and the
// bits of its mode that mask keeps; false when that cannot be done.
bool keepOwnerAndMode(int fd, const struct stat& old, unsigned mask);

// Removes the temporary files of the replacements in progress, so that a
// program ended by a signal leaves none behind. Async-signal-safe: the
// handlers of the signals that end a program call it.
void removePendingTemporaries();

// A save cut off by kill -9 leaves its temporary for ever. Removes, in dir,
// the user's own regular files for which writerOf names a writing process
// (> 0) that is gone; a living writer's, this program's and another user's
// are left alone.
void removeStaleTemporaries(const std::string& dir, const std::function<long(std::string_view name)>& writerOf);
// The process id a temporary's name spells in digits, for writerOf; 0 when
// they are none, not all digits or too many.
long writerPid(std::string_view digits);

}  // namespace platform
