/*
 * Scans a byte source for the signature in buffered fills and reports where the record around it
 * begins. Each fill is read behind the bytes carried over from the one before.
 */
#include "editset/signature.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace editset {

std::int64_t MemorySource::readAt(std::int64_t offset, std::span<std::uint8_t> buf, int& /*error*/) {
    // Tested before the subtraction below, which would wrap for an offset past the end.
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return 0;
    std::size_t n = std::min(buf.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buf.data(), bytes_.data() + offset, n);
    return static_cast<std::int64_t>(n);
}

SignatureSearch findSignature(ByteSource& src, std::int64_t start, std::string_view signature,
                              std::size_t bufferSize) {
    if (signature.empty() || start < 0) return {};
    const auto* sig = reinterpret_cast<const std::uint8_t*>(signature.data());
    // The last signature length - 1 bytes of each fill are kept for the next,
    // so a signature across two fills is seen whole.
    std::vector<std::uint8_t> buf(std::max(bufferSize, signature.size()));
    const std::size_t carry = signature.size() - 1;
    std::int64_t base = start;  // file offset of buf[0]
    std::size_t kept = 0;
    for (;;) {
        int error = 0;
        std::int64_t n = src.readAt(base + static_cast<std::int64_t>(kept),
                                    std::span<std::uint8_t>(buf.data() + kept, buf.size() - kept), error);
        if (n < 0) return {false, 0, error};
        std::size_t len = kept + static_cast<std::size_t>(n);
        auto end = buf.begin() + static_cast<std::ptrdiff_t>(len);
        auto hit = std::search(buf.begin(), end, sig, sig + signature.size());
        // Less 1 for the length byte: a hit on the very first byte at 29600 gives 29599.
        if (hit != end) return {true, base + (hit - buf.begin()) - 1, 0};
        if (n == 0) return {};
        std::size_t keep = std::min(len, carry);
        std::memmove(buf.data(), buf.data() + len - keep, keep);
        // With 64 KB fills and four characters, base goes from 29600 to 95133 and the next read
        // starts at 95136.
        base += static_cast<std::int64_t>(len - keep);
        kept = keep;
    }
}

}  // namespace editset
