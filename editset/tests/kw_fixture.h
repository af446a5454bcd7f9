// KW.EXE files for the tests, built byte by byte from the record's table
// rather than through the program's own encoding.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>

#include "tests/support/testdir.h"

namespace kwtest {

using Bytes17 = std::array<std::uint8_t, 17>;

// Factory values: insert, underline, margins 1 and 252, page length 62,
// file 1Fh, status 2Fh, block 4Fh.
constexpr Bytes17 kFactory = {4, '#', 'K', 'W', '#', 1, 0, 0, 1, 0, 252, 0, 62, 0, 0x1F, 0x2F, 0x4F};
constexpr std::size_t kRecordAt = 31000;
constexpr std::size_t kFileSize = 40960;

// Filler without a '#', so no signature but the one placed at offset at.
inline std::string kwExe(const Bytes17& record = kFactory, std::size_t at = kRecordAt, std::size_t size = kFileSize) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        char c = static_cast<char>((i * 37 + 11) & 0xFF);
        s[i] = c == '#' ? 'x' : c;
    }
    // What does not fit is cut off by the end of the file.
    for (std::size_t i = 0; i < record.size() && at + i < size; ++i) s[at + i] = static_cast<char>(record[i]);
    return s;
}

inline std::uint8_t byteAt(const std::string& file, std::size_t offset) {
    return static_cast<std::uint8_t>(file.at(offset));
}

inline void setMode(const testing_support::TempDir& d, const std::string& name, mode_t mode) {
    ::chmod((d.path() + "/" + name).c_str(), mode);
}

}  // namespace kwtest
