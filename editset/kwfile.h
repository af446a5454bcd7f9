// KWSET's operations on KW.EXE in the current directory (its name matched
// without regard to case).
#pragma once

#include <cstdint>
#include <optional>

#include "editset/record.h"

namespace editset {

constexpr const char* kFileName = "KW.EXE";
// UpdateFile's code for a signature no longer where it was found at load.
constexpr int kSignatureMoved = 1000;

// True when KW.EXE opens for reading and writing.
bool fileExists();

struct LoadedRecord {
    std::int64_t offset;  // of the record's first byte, the one before the signature
    DefaultsRecord record;
};
// The first record from the search start on; nullopt when there is none, or
// the file ends inside it.
std::optional<LoadedRecord> loadRecord();

// Writes the record back where it was loaded: 0, the old error code, or
// kSignatureMoved when the signature is not at offset any more.
int updateFile(std::int64_t offset, const DefaultsRecord& r);

}  // namespace editset
