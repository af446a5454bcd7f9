// A set of files replaced as one: every file of the set gets its new
// contents, or none does, and a reader holding the set's lock never sees one
// file new and another old. Saves of one set are serialised by a lock on a
// hidden file beside the set's first file (its key); once every new file is
// written whole, a journal naming each temporary and its target is put in
// place before the first rename, so that a run cut off between two renames
// (kill -9, a crash) is completed by the next one that takes the lock. The
// catchable signals that end a program are held back while the renames run.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/textfile.h"

namespace platform {

// The hidden files of the set keyed by path, named from its name in
// capitals so that every spelling of the name meets the same ones.
struct SetPaths {
    std::string lock, journal;
};
SetPaths setPathsFor(const std::string& keyPath);

// An exclusive lock on a hidden lock file, which is there only while held;
// without one (a folder that cannot be written) nothing is held, and a
// replacement there fails anyway. The lock file is never created or opened
// through a symbolic link.
class SetLock {
public:
    // create false: only a lock file already there is taken (a reader
    // leaves no file behind).
    explicit SetLock(const std::string& lockPath, bool create = true);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

// Puts in place what the journal of a set cut off names; the journal goes.
void completeFileSet(const std::string& journalPath);

// The names of the temporaries the set journals in dir name: a later run
// must not take them for stale while their set waits to be completed.
std::set<std::string> journalledTemporaries(const std::string& dir);

// Held while a set is read: waits for a replacement of it in progress and
// completes one that was cut off. A set never replaced as one has no lock
// file, and none is made.
class SetReading {
public:
    explicit SetReading(const std::string& keyPath);

private:
    SetLock lock_;
};

class FileSet {
public:
    // Takes the lock of the set keyed by keyPath, completing one cut off.
    explicit FileSet(const std::string& keyPath);
    ~FileSet() { abandon(); }
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Begins the replacement of path, by the rules of ReplacingFile; the
    // file to write, or null with the old error code in error.
    ReplacingFile* add(const std::string& path, int& error);
    // Puts every file in place, or none; 0, or the old error code with the
    // index of the file that failed in failed. afterFirstRename runs once
    // the first file is in place (tests stop the process there).
    int commit(std::size_t& failed, const std::function<void()>& afterFirstRename = {});
    // Throws every new file away.
    void abandon();

private:
    int renameAll(std::size_t& failed, const std::function<void()>& afterFirstRename);
    SetPaths paths_;
    SetLock lock_;
    std::vector<std::unique_ptr<ReplacingFile>> files_;
};

}  // namespace platform
