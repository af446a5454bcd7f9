#include "editset/kwfile.h"

#include <string>

#include "editset/signature.h"
#include "platform/files/binfile.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"

namespace editset {

namespace {

using platform::BinaryFile;

class FileSource : public ByteSource {
public:
    explicit FileSource(BinaryFile& f) : f_(f) {}
    std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> buf, int& error) override {
        std::size_t got = 0;
        if (int e = f_.read(static_cast<std::uint64_t>(offset), buf.data(), buf.size(), got)) {
            error = e;
            return -1;
        }
        return static_cast<std::int64_t>(got);
    }

private:
    BinaryFile& f_;
};

int openKw(BinaryFile& f, BinaryFile::Access access) {
    auto path = platform::pathForReading(kFileName);
    if (!path) return platform::doserr::kFileNotFound;
    return f.open(*path, access);
}

// One positioned write of the whole run, so the record lands whole or, when
// the write fails at once, not at all.
int writeBlock(BinaryFile& f, std::int64_t offset, std::span<const std::uint8_t> bytes) {
    return f.write(static_cast<std::uint64_t>(offset), bytes.data(), bytes.size());
}

}  // namespace

bool fileExists() {
    BinaryFile f;
    if (openKw(f, BinaryFile::Access::ReadWrite) != 0) return false;
    f.close();
    return true;
}

std::optional<LoadedRecord> loadRecord() {
    BinaryFile f;
    if (openKw(f, BinaryFile::Access::Read) != 0) return std::nullopt;
    FileSource src(f);
    SignatureSearch s = findSignature(src, kSearchStart, kSignature);
    if (!s.found) return std::nullopt;
    RecordBytes bytes{};
    std::size_t got = 0;
    if (f.read(static_cast<std::uint64_t>(s.offset), bytes.data(), bytes.size(), got) != 0 || got != bytes.size())
        return std::nullopt;
    return LoadedRecord{s.offset, decodeRecord(bytes)};
}

int updateFile(std::int64_t offset, const DefaultsRecord& r) {
    BinaryFile f;
    if (int e = openKw(f, BinaryFile::Access::ReadWrite)) return e;
    FileSource src(f);
    // Searching from the record's own offset finds it there only if it has
    // not moved; anywhere else it is another file now.
    SignatureSearch s = findSignature(src, offset, kSignature);
    int code = 0;
    if (s.error) code = s.error;
    else if (!s.found || s.offset != offset) code = kSignatureMoved;
    else code = writeBlock(f, offset, encodeRecord(r));
    int closed = f.close();
    return code != 0 ? code : closed;
}

}  // namespace editset
