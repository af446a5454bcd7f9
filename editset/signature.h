// Finding the defaults record's signature in a file, read through a buffer
// over any source of bytes (a file, or memory in tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace editset {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to buf.size() bytes from offset: the count read, 0 at end of file;
    // on an error -1 with error set to the old error code.
    virtual std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> buf, int& error) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> buf, int& error) override;

private:
    std::span<const std::uint8_t> bytes_;
};

struct SignatureSearch {
    bool found = false;
    // The byte before the signature, where the record starts; 0 when not found.
    std::int64_t offset = 0;
    // The old error code of a failed read (the search then counts as not found).
    int error = 0;
};

// The first signature that starts at or after start, as a byte-by-byte scan
// that goes back to the byte after each false start would find it. A
// signature cut off by the end of the file is not found; nor is an empty one.
SignatureSearch findSignature(ByteSource& src, std::int64_t start, std::string_view signature,
                              std::size_t bufferSize = 64 * 1024);

}  // namespace editset
