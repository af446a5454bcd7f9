// The defaults record's bytes and the colour arithmetic of the menus.
#include <gtest/gtest.h>

#include "editset/record.h"

namespace editset {
namespace {

// The factory record as the table lays it out, byte by byte.
const RecordBytes kFactoryBytes = {4, '#', 'K', 'W', '#', 1, 0, 0, 1, 0, 252, 0, 62, 0, 0x1F, 0x2F, 0x4F};

// A default-constructed record holds the factory values. Each direction is compared with the fixed
// bytes, so matching mistakes in encoding and decoding cannot cancel out.
TEST(DefaultsRecord, FactoryValuesEncodeAsTheTable) {
    EXPECT_EQ(encodeRecord(DefaultsRecord{}), kFactoryBytes);
    EXPECT_EQ(decodeRecord(kFactoryBytes), DefaultsRecord{});
}

TEST(DefaultsRecord, OnlyLowBytesReadAndHighBytesWrittenAsZero) {
    RecordBytes b = kFactoryBytes;
    // Each two-byte value, low byte first, gets a high byte that must be ignored: 05 01 would be 5
    // + 256 = 261, but reads as 5.
    b[rec::kCursorShape + 1] = 0x12;
    b[rec::kLeftMargin] = 5;
    b[rec::kLeftMargin + 1] = 0x01;  // 261 as a 16-bit value
    b[rec::kRightMargin + 1] = 0xFF;
    b[rec::kPageLength + 1] = 0x80;
    DefaultsRecord r = decodeRecord(b);
    EXPECT_EQ(r.cursorShape, 0);
    EXPECT_EQ(r.leftMargin, 5);
    EXPECT_EQ(r.rightMargin, 252);
    EXPECT_EQ(r.pageLength, 62);
    // Encoding starts from the decoded values alone, so the stray high bytes do not survive a read
    // and write back.
    RecordBytes back = encodeRecord(r);
    for (std::size_t hi : {rec::kCursorShape + 1, rec::kLeftMargin + 1, rec::kRightMargin + 1, rec::kPageLength + 1})
        EXPECT_EQ(back[hi], 0) << "offset " << hi;
    EXPECT_EQ(back[rec::kLeftMargin], 5);
}

// Apart from the signature length, all values differ from the factory ones and from each other, so
// two swapped offsets would show.
TEST(DefaultsRecord, EveryFieldAtItsOffset) {
    DefaultsRecord r;
    r.signatureLength = 4;
    r.typingMode = kOverstrike;
    r.cursorShape = kBlockCursor;
    r.leftMargin = 40;
    r.rightMargin = 45;
    r.pageLength = 200;
    r.fileAttr = 0x07;
    r.statusAttr = 0x70;
    r.blockAttr = 0xF1;
    const RecordBytes expected = {4, '#', 'K', 'W', '#', 0, 1, 0, 40, 0, 45, 0, 200, 0, 0x07, 0x70, 0xF1};
    EXPECT_EQ(encodeRecord(r), expected);
    EXPECT_EQ(decodeRecord(expected), r);
}

// The tests are for non-zero, not for equality with 1; comparing with the named constants instead
// would misread bytes such as 2 or FFh.
TEST(DefaultsRecord, FlagBytesOtherThanZeroOrOneCountAsSet) {
    DefaultsRecord r;
    r.typingMode = 2;
    r.cursorShape = 0xFF;
    EXPECT_TRUE(insertMode(r));
    EXPECT_TRUE(blockCursor(r));
    r.typingMode = r.cursorShape = 0;
    EXPECT_FALSE(insertMode(r));
    EXPECT_FALSE(blockCursor(r));
}

// The five non-colour fields are changed first, then compared with a factory record in laptop
// colours. Equality of the whole record shows both that they were reset and that the colours
// stayed.
TEST(DefaultsRecord, OriginalNonColourDefaultsKeepTheColours) {
    DefaultsRecord r;
    r.typingMode = kOverstrike;
    r.cursorShape = kBlockCursor;
    r.leftMargin = 10;
    r.rightMargin = 80;
    r.pageLength = 11;
    setColours(r, kLaptopColours);
    setOriginalNonColour(r);
    DefaultsRecord expected;
    setColours(expected, kLaptopColours);
    EXPECT_EQ(r, expected);
}

// The low four bits hold the text colour, the next three the background, the top one blink.
// Setting background 1 on 9Fh keeps the F and rewrites the whole upper half, giving 1Fh; setting
// text 0 replaces only the F, giving 90h.
TEST(ColourArithmetic, TextAndBackgroundAsTheMenuSetsThem) {
    struct Case {
        std::uint8_t attr;
        bool text;
        int colour;
        std::uint8_t result;
    } cases[] = {
        {0x2F, false, 7, 0x7F},  // background 7 under white text: 7Fh
        {0x2F, true, 14, 0x2E},
        {0x9F, false, 1, 0x1F},  // a background clears the blink bit
        {0x9F, true, 0, 0x90},   // a text colour keeps it
        {0x00, true, 15, 0x0F},
        {0x4F, false, 0, 0x0F},
    };
    for (const Case& c : cases) {
        std::uint8_t got = c.text ? withTextColour(c.attr, c.colour) : withBackground(c.attr, c.colour);
        // The cast to int makes the stream print a number; a std::uint8_t would come out as a
        // character.
        EXPECT_EQ(got, c.result) << std::hex << int(c.attr) << (c.text ? " text " : " background ") << c.colour;
    }
    EXPECT_EQ(textColourOf(0x7F), 15);
    EXPECT_EQ(backgroundOf(0x7F), 7);
    EXPECT_EQ(backgroundOf(0x9F), 9);  // the blink bit shows as background 8 and up
}

// Going back to the original colours must give the whole factory record, so a colour set may touch
// nothing but the three attributes.
TEST(ColourArithmetic, ColourSets) {
    DefaultsRecord r;
    setColours(r, kLaptopColours);
    EXPECT_EQ(r.fileAttr, 0x07);
    EXPECT_EQ(r.statusAttr, 0x70);
    EXPECT_EQ(r.blockAttr, 0x70);
    setColours(r, kOriginalColours);
    EXPECT_EQ(r, DefaultsRecord{});
}

}  // namespace
}  // namespace editset
