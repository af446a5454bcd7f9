// The signature search read one byte at a time, going back to the byte
// after the first character on a mismatch: the behaviour the buffered
// search must reproduce.
#pragma once

#include <cstdint>
#include <string_view>

#include "editset/signature.h"

namespace editset::reference {

inline SignatureSearch findSignatureByteByByte(ByteSource& src, std::int64_t start, std::string_view sig) {
    if (sig.empty() || start < 0) return {};
    auto byteAt = [&](std::int64_t pos, int& b) {
        std::uint8_t c = 0;
        int error = 0;
        if (src.readAt(pos, std::span<std::uint8_t>(&c, 1), error) != 1) return false;
        b = c;
        return true;
    };
    for (std::int64_t pos = start;; ++pos) {
        int b = 0;
        if (!byteAt(pos, b)) return {};
        if (b != static_cast<unsigned char>(sig[0])) continue;
        std::size_t j = 1;
        for (; j < sig.size(); ++j) {
            if (!byteAt(pos + static_cast<std::int64_t>(j), b)) return {};
            if (b != static_cast<unsigned char>(sig[j])) break;
        }
        if (j == sig.size()) return {true, pos - 1, 0};
    }
}

}  // namespace editset::reference
