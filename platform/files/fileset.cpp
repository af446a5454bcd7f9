#include "platform/files/fileset.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "platform/files/binfile.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "PX FILE SET\n";
constexpr std::string_view kEnd = "END\n";
constexpr std::string_view kJournalSuffix = ".pxset";

// The temporary and target of each entry of a whole journal; false for a
// journal that is not one (then nothing is done with it).
bool readJournal(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries) {
    BinaryFile f;
    std::uint64_t size = 0;
    if (f.open(path, BinaryFile::Access::Read) != 0 || f.size(size) != 0 || size > (1u << 20)) return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    if (f.read(0, bytes.data(), bytes.size(), got) != 0 || got != bytes.size()) return false;
    if (!bytes.starts_with(kMagic) || !bytes.ends_with(kEnd)) return false;
    // Entries are the temporary and the target, each ended by a NUL: no path holds one.
    std::string_view rest(bytes);
    rest = rest.substr(kMagic.size(), rest.size() - kMagic.size() - kEnd.size());
    while (!rest.empty()) {
        const std::size_t a = rest.find('\0');
        const std::size_t b = a == std::string_view::npos ? a : rest.find('\0', a + 1);
        if (b == std::string_view::npos) return false;
        entries.emplace_back(std::string(rest.substr(0, a)), std::string(rest.substr(a + 1, b - a - 1)));
        rest.remove_prefix(b + 1);
    }
    return true;
}

std::string baseName(const std::string& path) {
    std::string dir, name;
    splitPath(path, dir, name);
    return name;
}

}  // namespace

SetPaths setPathsFor(const std::string& keyPath) {
    std::string dir, name;
    splitPath(keyPath, dir, name);
    const std::string base = "." + upperAscii(name);
    return {joinPath(dir, base + ".lock"), joinPath(dir, base + std::string(kJournalSuffix))};
}

SetLock::SetLock(const std::string& lockPath, bool create) : path_(lockPath) {
    // The last holder removes the lock file, so one who waited on it may
    // hold a file no longer in place: then it takes the one there now.
    for (int tries = 0; tries < 1000; ++tries) {
        // Never through a link: one planted there would make the lock create
        // a file wherever it points.
        fd_ = ::open(lockPath.c_str(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     0666);
        if (fd_ < 0) return;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) break;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat now {};
        if (::lstat(lockPath.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) return;
        ::close(fd_);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

SetLock::~SetLock() {
    if (fd_ < 0) return;
    // Removed while held, so no hidden file is left beside the set.
    ::unlink(path_.c_str());
    ::close(fd_);
}

void completeFileSet(const std::string& journalPath) {
    std::vector<std::pair<std::string, std::string>> entries;
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && readJournal(journalPath, entries)) {
        EndingSignalsHeld held;
        // A temporary that is gone was put in place before the cut.
        for (const auto& [temp, target] : entries)
            if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::rename(temp.c_str(), target.c_str());
    }
    ::unlink(journalPath.c_str());
}

std::set<std::string> journalledTemporaries(const std::string& dir) {
    std::set<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (!n.starts_with('.') || !n.ends_with(kJournalSuffix)) continue;
        std::vector<std::pair<std::string, std::string>> entries;
        if (readJournal(joinPath(dir, std::string(n)), entries))
            for (const auto& entry : entries) names.insert(baseName(entry.first));
    }
    ::closedir(d);
    return names;
}

SetReading::SetReading(const std::string& keyPath) : lock_(setPathsFor(keyPath).lock, false) {
    if (lock_.held()) completeFileSet(setPathsFor(keyPath).journal);
}

FileSet::FileSet(const std::string& keyPath) : paths_(setPathsFor(keyPath)), lock_(paths_.lock) {
    if (lock_.held()) completeFileSet(paths_.journal);
}

ReplacingFile* FileSet::add(const std::string& path, int& error) {
    auto f = std::make_unique<ReplacingFile>();
    if (!f->create(path)) {
        error = f->error();
        return nullptr;
    }
    error = 0;
    files_.push_back(std::move(f));
    return files_.back().get();
}

int FileSet::commit(std::size_t& failed, const std::function<void()>& afterFirstRename) {
    for (failed = 0; failed < files_.size(); ++failed)
        if (!files_[failed]->seal()) {
            const int code = files_[failed]->error();
            abandon();
            return code;
        }
    // Written in place (a file with more links, another's file in a folder
    // not ours): each puts its old contents back itself when it fails, and
    // goes before any rename so that such a failure leaves the set old.
    for (failed = 0; failed < files_.size(); ++failed) {
        Replacement& r = files_[failed]->replacement();
        if (!r.inPlace()) continue;
        if (int code = r.commit(); code != 0) {
            abandon();
            return code;
        }
    }
    return renameAll(failed, afterFirstRename);
}

int FileSet::renameAll(std::size_t& failed, const std::function<void()>& afterFirstRename) {
    std::string journal(kMagic);
    std::size_t renames = 0;
    for (const auto& f : files_) {
        const Replacement& r = f->replacement();
        if (r.temporary().empty()) continue;
        // Whole paths: the run that completes the set may start elsewhere.
        journal += std::filesystem::absolute(r.temporary()).string() + '\0' +
                   std::filesystem::absolute(r.target()).string() + '\0';
        ++renames;
    }
    journal += kEnd;
    EndingSignalsHeld held;
    // One file needs no journal: its rename is whole by itself.
    if (renames > 1) {
        Replacement j;
        int code = lock_.held() ? j.begin(paths_.journal) : doserr::kAccessDenied;
        if (code == 0 && !writeAll(j.fd(), journal.data(), journal.size())) code = dosErrorFromErrno(errno, true);
        if (code == 0) code = j.commit();
        if (code != 0) {
            failed = 0;
            abandon();
            return code;
        }
    }
    bool first = true;
    for (failed = 0; failed < files_.size(); ++failed) {
        Replacement& r = files_[failed]->replacement();
        if (r.temporary().empty()) continue;
        if (int code = r.commit(); code != 0) {
            // The journal still names the rest: the next run completes them.
            for (auto& f : files_) f->replacement().release();
            files_.clear();
            return code;
        }
        if (first && afterFirstRename) afterFirstRename();
        first = false;
    }
    if (renames > 1) ::unlink(paths_.journal.c_str());
    files_.clear();
    return 0;
}

void FileSet::abandon() {
    for (auto& f : files_) f->abandon();
    files_.clear();
}

}  // namespace platform
