#include "worksheet/pairfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/files/binfile.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/fileset.h"
#include "platform/files/replacement.h"
#include "platform/files/textfile.h"

namespace worksheet {

std::optional<std::string> pathToCreate(const std::string& dosName) {
    if (auto p = platform::pathForReading(dosName)) {
        struct stat st{};
        if (::stat(p->c_str(), &st) == 0) return p;
    }
    return platform::pathForCreating(dosName);
}

namespace {

// A checksum of a data file's bytes, fed in blocks of any size: enough to
// tell the data file a journal names from any other (no adversary here).
// Four lanes of 8 bytes each, so that the multiplications overlap.
class Checksum {
public:
    void add(const char* p, std::size_t n) {
        size_ += n;
        if (used_ > 0) {
            const std::size_t take = std::min(n, kBlock - used_);
            std::memcpy(carry_ + used_, p, take);
            used_ += take, p += take, n -= take;
            if (used_ < kBlock) return;
            block(carry_);
            used_ = 0;
        }
        for (; n >= kBlock; p += kBlock, n -= kBlock) block(p);
        std::memcpy(carry_, p, n);
        used_ = n;
    }
    std::string text() const {
        Checksum c = *this;
        std::memset(c.carry_ + c.used_, 0, kBlock - c.used_);
        c.block(c.carry_);
        std::uint64_t h = c.size_;
        for (std::uint64_t lane : c.lanes_) h = mix(h, lane);
        return std::to_string(size_) + " " + std::to_string(h);
    }

private:
    static constexpr std::size_t kBlock = 32;
    static std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        return h ^ (h >> 29);
    }
    void block(const char* p) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * k, 8);
            lanes_[k] = mix(lanes_[k], w);
        }
    }
    std::uint64_t lanes_[4] = {0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL,
                               0xA54FF53A5F1D36F1ULL};
    std::uint64_t size_ = 0;
    char carry_[kBlock] = {};
    std::size_t used_ = 0;
};

constexpr std::string_view kJournalMagic = "GRIDLORE PAIR\n";

// The hidden lock and journal files of a pair: the lock of the set keyed by
// the data file, and the pair's own journal, which also carries the names
// (a names file written in place has no temporary to journal).
struct PairPaths {
    std::string lock, journal;
};

std::optional<PairPaths> pairPaths(const std::string& name) {
    auto glr = platform::pathForCreating(name + ".GLR");
    if (!glr) return std::nullopt;
    std::string dir, base;
    platform::splitPath(*glr, dir, base);
    return PairPaths{platform::setPathsFor(*glr).lock, platform::joinPath(dir, "." + platform::upperAscii(base) + ".journal")};
}

// Held while a pair is saved or read; without a lock file (a folder that
// cannot be written) the pair is read unlocked, and a save fails anyway.
class PairLock {
public:
    explicit PairLock(const std::optional<PairPaths>& paths) {
        if (paths) lock_.emplace(paths->lock);
    }

private:
    std::optional<platform::SetLock> lock_;
};

bool readWhole(const std::string& path, std::string& bytes) {
    platform::BinaryFile f;
    std::uint64_t size = 0;
    if (f.open(path, platform::BinaryFile::Access::Read) != 0 || f.size(size) != 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    return size == 0 || (f.read(0, bytes.data(), bytes.size(), got) == 0 && got == bytes.size());
}

std::optional<std::string> checksumOf(const std::string& dosName) {
    auto path = platform::pathForReading(dosName);
    platform::BinaryFile f;
    if (!path || f.open(*path, platform::BinaryFile::Access::Read) != 0) return std::nullopt;
    Checksum sum;
    std::vector<char> block(1 << 20);
    for (std::uint64_t at = 0;; at += block.size()) {
        std::size_t got = 0;
        if (f.read(at, block.data(), block.size(), got) != 0) return std::nullopt;
        sum.add(block.data(), got);
        if (got < block.size()) break;
    }
    return sum.text();
}

// The names of a save that replaced its data file but was cut off before
// its names file: the journal's names when the data file in place is the
// one it names. A journal of a save that never replaced the data file is
// removed: the old pair stands.
std::optional<std::string> pendingNames(const std::string& name, const PairPaths& paths) {
    std::string journal;
    if (!readWhole(paths.journal, journal)) return std::nullopt;
    const std::size_t head = kJournalMagic.size();
    const std::size_t nl = journal.find('\n', head);
    if (journal.compare(0, head, kJournalMagic) == 0 && nl != std::string::npos) {
        auto sum = checksumOf(name + ".GLR");
        if (sum && *sum == journal.substr(head, nl - head)) return journal.substr(nl + 1);
    }
    ::unlink(paths.journal.c_str());
    return std::nullopt;
}

int writeFile(const std::optional<std::string>& path, std::string_view bytes) {
    if (!path) return platform::doserr::kInvalidDrive;
    platform::Replacement file;
    if (int err = file.begin(*path); err != 0) return err;
    if (!platform::writeAll(file.fd(), bytes.data(), bytes.size())) return platform::dosErrorFromErrno(errno, true);
    return file.commit();
}

// Writes the names file a cut-off save left to do; the journal goes once
// it is written.
void completeNames(const std::string& name, const PairPaths& paths, const std::string& names) {
    if (writeFile(pathToCreate(name + ".NAM"), names) == 0) ::unlink(paths.journal.c_str());
}

std::vector<std::string> splitNames(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, std::min<std::size_t>(end, kNameWidth)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

class FileSource : public ByteSource {
public:
    explicit FileSource(platform::BinaryFile& f) : f_(f) { f_.size(size_); }
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void* data, std::size_t size) override {
        std::size_t got = 0;
        return f_.read(offset, data, size, got) == 0 && got == size;
    }

private:
    platform::BinaryFile& f_;
    std::uint64_t size_ = 0;
};

}  // namespace

SaveOutcome savePair(const std::string& name, const Worksheet& ws, const std::function<void()>& betweenReplacements) {
    using Kind = SaveOutcome::Kind;
    const auto paths = pairPaths(name);
    PairLock lock(paths);
    if (paths)
        if (auto names = pendingNames(name, *paths)) completeNames(name, *paths, *names);

    platform::Replacement data, names;
    auto dataPath = pathToCreate(name + ".GLR");
    auto namesPath = pathToCreate(name + ".NAM");
    int err = !dataPath ? platform::doserr::kInvalidDrive : data.begin(*dataPath);
    if (err == 0) err = !namesPath ? platform::doserr::kInvalidDrive : names.begin(*namesPath);
    if (err != 0) return {Kind::CannotBegin, err, {}};

    std::vector<std::string> nameLines;
    bool sinkFailed = false;
    int writeErr = 0;
    Checksum sum;
    EncodeProblem problem = encodeWorksheet(
        ws,
        [&](std::string_view bytes) {
            sum.add(bytes.data(), bytes.size());
            if (platform::writeAll(data.fd(), bytes.data(), bytes.size())) return true;
            writeErr = platform::dosErrorFromErrno(errno, true);
            return false;
        },
        nameLines, sinkFailed);
    if (problem.status != Real6Status::Ok) return {Kind::BadValue, 0, problem};
    std::string text;
    for (const std::string& l : nameLines) text += l + "\r\n";
    if (!sinkFailed && !platform::writeAll(names.fd(), text.data(), text.size())) {
        sinkFailed = true;
        writeErr = platform::dosErrorFromErrno(errno, true);
    }
    // Both files are written whole, and the journal is in place, before
    // either replaces its old one.
    if (!sinkFailed)
        writeErr = paths ? writeFile(paths->journal, std::string(kJournalMagic) + sum.text() + "\n" + text)
                         : platform::doserr::kInvalidDrive;
    if (sinkFailed || writeErr != 0) return {Kind::WriteFailed, writeErr, {}};
    if (int e = data.commit(); e != 0) {
        ::unlink(paths->journal.c_str());
        return {Kind::WriteFailed, e, {}};
    }
    if (betweenReplacements) betweenReplacements();
    if (int e = names.commit(); e != 0) return {Kind::NamesPending, e, {}};
    ::unlink(paths->journal.c_str());
    return {};
}

RetrievedPair retrievePair(const std::string& name) {
    RetrievedPair r;
    if (name.empty()) return r;
    const auto paths = pairPaths(name);
    PairLock lock(paths);
    std::optional<std::string> pending;
    if (paths && (pending = pendingNames(name, *paths))) completeNames(name, *paths, *pending);

    platform::BinaryFile file;
    auto path = platform::pathForReading(name + ".GLR");
    if (!path || file.open(*path, platform::BinaryFile::Access::Read) != 0) return r;
    FileSource src(file);
    if (!decodeWorksheet(src, r.data, r.why)) {
        r.kind = RetrievedPair::Kind::NotWhole;
        return r;
    }
    r.kind = RetrievedPair::Kind::Found;
    const auto want = static_cast<std::size_t>(r.data.last - r.data.first + 1);
    if (pending) {
        // Even where the names file could not be written, the names are the
        // ones saved with this data file.
        r.haveNames = true;
        r.names = splitNames(*pending);
        if (r.names.size() > want) r.names.resize(want);
        return r;
    }
    if (auto np = platform::pathForReading(name + ".NAM")) {
        platform::LineReader reader(1 << 16);
        if (reader.open(*np)) {
            r.haveNames = true;
            std::string_view line;
            while (r.names.size() < want && reader.next(line)) r.names.emplace_back(line.substr(0, kNameWidth));
        }
    }
    return r;
}

}  // namespace worksheet
