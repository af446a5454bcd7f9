// The editor's defaults record as it lies inside KW.EXE, and the colour
// arithmetic of the menus. Pure: no file, no screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/screen.h"

namespace editset {

constexpr std::string_view kSignature = "#KW#";
// The record is searched for from here on; a signature before it is not the record.
constexpr std::int64_t kSearchStart = 29600;
constexpr std::size_t kRecordSize = 17;
using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// Offsets inside the record, counted from the length byte before the signature.
namespace rec {
constexpr std::size_t kLength = 0, kSignature = 1, kTypingMode = 5, kCursorShape = 6, kLeftMargin = 8,
                      kRightMargin = 10, kPageLength = 12, kFileAttr = 14, kStatusAttr = 15, kBlockAttr = 16;
}  // namespace rec

constexpr std::uint8_t kInsert = 1, kOverstrike = 0;
constexpr std::uint8_t kBlockCursor = 1, kUnderlineCursor = 0;

struct ColourSet {
    std::uint8_t status, file, block;
};
namespace colour = platform::colour;
// The factory colours: white on green, on blue and on red.
constexpr ColourSet kOriginalColours{platform::attribute(colour::White, colour::Green),
                                     platform::attribute(colour::White, colour::Blue),
                                     platform::attribute(colour::White, colour::Red)};

struct DefaultsRecord {
    std::uint8_t signatureLength = 4;  // kept as read, written back unchanged
    std::uint8_t typingMode = kInsert;
    std::uint8_t cursorShape = kUnderlineCursor;
    std::uint8_t leftMargin = 1;
    std::uint8_t rightMargin = 252;
    std::uint8_t pageLength = 62;
    std::uint8_t fileAttr = kOriginalColours.file;
    std::uint8_t statusAttr = kOriginalColours.status;
    std::uint8_t blockAttr = kOriginalColours.block;
    bool operator==(const DefaultsRecord&) const = default;
};

// The 17 bytes: the signature, the low byte of every 16-bit field and 0 as
// its high byte.
RecordBytes encodeRecord(const DefaultsRecord& r);
// Only the low bytes of the 16-bit fields count.
DefaultsRecord decodeRecord(const RecordBytes& bytes);

// Editing values the editor reads as flags: anything but 0 counts as set.
inline bool insertMode(const DefaultsRecord& r) { return r.typingMode != 0; }
inline bool blockCursor(const DefaultsRecord& r) { return r.cursorShape != 0; }

// Factory values of everything but the colours.
void setOriginalNonColour(DefaultsRecord& r);

// The record's attribute bytes are the console's (platform::attribute).
// The background as the editor reads it takes the blink bit along (8-15).
using platform::textColourOf;
inline int backgroundOf(std::uint8_t attr) { return attr >> 4; }
// Keeps background and blink.
inline std::uint8_t withTextColour(std::uint8_t attr, int colour) {
    return static_cast<std::uint8_t>((attr & ~platform::kTextBits) | (colour & platform::kTextBits));
}
// Setting a background clears the blink bit.
inline std::uint8_t withBackground(std::uint8_t attr, int colour) { return platform::attribute(attr, colour); }

// For screens that show colours as shades: black on light grey and back.
constexpr ColourSet kLaptopColours{platform::attribute(colour::Black, colour::LightGray),
                                   platform::attribute(colour::LightGray, colour::Black),
                                   platform::attribute(colour::Black, colour::LightGray)};
void setColours(DefaultsRecord& r, const ColourSet& c);

}  // namespace editset
