/*
 * Converts the defaults record between its stored bytes and a struct, and resets groups of fields
 * to preset values. Both conversions go through the same offset constants, so a new field needs a
 * line in each of them.
 */
#include "editset/record.h"

namespace editset {

RecordBytes encodeRecord(const DefaultsRecord& r) {
    // The zero fill supplies bytes 7, 9, 11 and 13, the high halves that no line below sets.
    RecordBytes b{};
    b[rec::kLength] = r.signatureLength;
    for (std::size_t i = 0; i < kSignature.size(); ++i) b[rec::kSignature + i] = static_cast<std::uint8_t>(kSignature[i]);
    b[rec::kTypingMode] = r.typingMode;
    b[rec::kCursorShape] = r.cursorShape;
    b[rec::kLeftMargin] = r.leftMargin;
    b[rec::kRightMargin] = r.rightMargin;
    b[rec::kPageLength] = r.pageLength;
    b[rec::kFileAttr] = r.fileAttr;
    b[rec::kStatusAttr] = r.statusAttr;
    b[rec::kBlockAttr] = r.blockAttr;
    return b;
}

DefaultsRecord decodeRecord(const RecordBytes& b) {
    DefaultsRecord r;
    // The signature's characters are not compared here, so any 17 bytes decode.
    r.signatureLength = b[rec::kLength];
    r.typingMode = b[rec::kTypingMode];
    r.cursorShape = b[rec::kCursorShape];
    r.leftMargin = b[rec::kLeftMargin];
    r.rightMargin = b[rec::kRightMargin];
    r.pageLength = b[rec::kPageLength];
    r.fileAttr = b[rec::kFileAttr];
    r.statusAttr = b[rec::kStatusAttr];
    r.blockAttr = b[rec::kBlockAttr];
    return r;
}

void setOriginalNonColour(DefaultsRecord& r) {
    // A default-constructed record holds the factory values.
    const DefaultsRecord factory;
    r.typingMode = factory.typingMode;
    r.cursorShape = factory.cursorShape;
    r.leftMargin = factory.leftMargin;
    r.rightMargin = factory.rightMargin;
    r.pageLength = factory.pageLength;
}

void setColours(DefaultsRecord& r, const ColourSet& c) {
    r.statusAttr = c.status;
    r.fileAttr = c.file;
    r.blockAttr = c.block;
}

}  // namespace editset
