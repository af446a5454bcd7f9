/*
 * Feeds terminal bytes to platform::decodeKeys and compares the keys it appends and the number of
 * bytes it reports as used. The first table holds complete input, which must be used up whole. The
 * second holds input cut off inside a sequence, tried once with more bytes to come and once as
 * final. The last test keeps the unused bytes between calls, as a reader of a live terminal must,
 * and expects the same keys from single bytes as from the whole stream.
 */
#include "platform/terminal/terminal.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::kExtendedKey;

// Puts the extended flag on a scan code, so that such a key cannot be confused with a character of
// the same number.
constexpr int E(int scanCode) { return kExtendedKey | scanCode; }
constexpr int kUp = E(72), kDown = E(80), kLeft = E(75), kRight = E(77), kHome = E(71), kEnd = E(79),
              kIns = E(82), kDel = E(83), kPgUp = E(73), kPgDn = E(81);
// The scan codes come in two runs: F1 to F10 are 59 to 68, then F11 and F12 are 133 and 134, so
// F(12) is E(133 + 1).
constexpr int F(int n) { return n <= 10 ? E(58 + n) : E(133 + (n - 11)); }

// Decodes with a fresh key list on each call. The number of bytes used is passed on only when a
// place for it is given.
std::vector<int> decodeAll(std::string_view bytes, bool final, std::size_t* used = nullptr) {
    std::vector<int> keys;
    std::size_t n = platform::decodeKeys(bytes, final, keys);
    if (used) *used = n;
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

TEST(DecodeKeys, CompleteInputIsDecodedWhole) {
    // A literal is split where the next character would be read as part of a hex escape: "\x80"
    // "a" is two bytes, since a is itself a hex digit.
    const std::vector<KeyCase> cases = {
        {"ascii", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
        {"tab and control keys pass through", "\t\x01\x1a", {9, 1, 26}},
        {"CR and LF are Enter", "\r\n", {13, 13}},
        {"DEL and BS are Backspace", "\x7f\x08", {8, 8}},
        {"UTF-8 with a code page 437 form", "\xc3\xa9\xc3\xbc\xe2\x96\x91\xc2\xa0", {0x82, 0x81, 0xB0, 0xFF}},
        {"UTF-8 without one", "\xe2\x82\xac\xf0\x9f\x98\x80", {'?', '?'}},
        {"bytes that are not UTF-8", "\xff\x80" "a", {'?', '?', 'a'}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
        {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
        {"Home and End, cursor forms", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
        {"Home and End, tilde forms", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {kHome, kEnd, kHome, kEnd}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
        {"F6-F12 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {F(6), F(7), F(8), F(9), F(10), F(11), F(12)}},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
        {"modifiers are dropped", "\x1b[1;5A\x1b[1;2D\x1b[3;5~\x1b[1;3H\x1b[15;2~\x1b[1;2P\x1b[24;6~",
         {kUp, kLeft, kDel, kHome, F(5), F(1), F(12)}},
        {"rxvt shifted and control forms", "\x1b[a\x1bOd\x1b[5^\x1b[6@", {kUp, kLeft, kPgUp, kPgDn}},
        {"ESC before an ordinary byte is two keys", "\x1bx\x1b\x1b[A", {27, 'x', 27, kUp}},
        {"unknown CSI swallowed", "\x1b[99~a\x1b[1;5Xb\x1b[200~c", {'a', 'b', 'c'}},
        {"terminal replies swallowed", "\x1b[?1;2c\x1b[>0;95;0c" "d", {'d'}},
        {"unknown SS3 and linux forms swallowed", "\x1bOz\x1b[[Ze", {'e'}},
        {"broken-off CSI keeps the byte that broke it", "\x1b[1\r", {13}},
        {"a new ESC breaks a CSI off", "\x1b[1\x1b[B", {kDown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t used = 0;
        EXPECT_EQ(decodeAll(c.bytes, false, &used), c.keys);
        // Swallowed sequences give no key but must still count as used, or they would come back on
        // the next call.
        EXPECT_EQ(used, c.bytes.size());
    }
}

struct PartialCase {
    const char* name;
    std::string bytes;
    std::size_t usedWhenMoreMayCome;
    std::vector<int> keysWhenMoreMayCome;
    std::vector<int> keysAtEnd;  // final: everything is taken as it stands
};

TEST(DecodeKeys, IncompleteTailWaitsUnlessFinal) {
    // With more to come, the count stops before the unfinished sequence: "x" and two bytes of a
    // three-byte character use 1. As final input, each of those two bytes becomes a '?'.
    const std::vector<PartialCase> cases = {
        {"lone ESC", "\x1b", 0, {}, {27}},
        {"ESC after keys", "ab\x1b", 2, {'a', 'b'}, {'a', 'b', 27}},
        {"CSI without final", "a\x1b[", 1, {'a'}, {'a', 27, '['}},
        {"CSI with parameters", "\x1b[1;5", 0, {}, {27, '[', '1', ';', '5'}},
        {"SS3 without final", "\x1bO", 0, {}, {27, 'O'}},
        {"linux form without final", "\x1b[[", 0, {}, {27, '[', '['}},
        {"split UTF-8", "x\xe2\x96", 1, {'x'}, {'x', '?', '?'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case uses 99 bytes, so a count that was never set would show.
        std::size_t used = 99;
        EXPECT_EQ(decodeAll(c.bytes, false, &used), c.keysWhenMoreMayCome);
        EXPECT_EQ(used, c.usedWhenMoreMayCome);
        EXPECT_EQ(decodeAll(c.bytes, true, &used), c.keysAtEnd);
        EXPECT_EQ(used, c.bytes.size());
    }
}

// Bytes arriving one at a time must give the same keys as all at once.
TEST(DecodeKeys, ByteAtATimeMatchesWhole) {
    const std::string stream = "a\x1b[1;5A\xc3\xa9\x1bOP\x1b[[B\x1b[99~\r\x1b[24~\xe2\x96\x91z";
    const std::vector<int> expected = {'a', kUp, 0x82, F(1), F(2), 13, F(12), 0xB0, 'z'};
    std::string pending;
    std::vector<int> keys;
    for (char c : stream) {
        pending += c;
        // Only the used bytes are dropped. An ESC that has just arrived stays in pending until the
        // bytes after it settle what it means.
        pending.erase(0, platform::decodeKeys(pending, false, keys));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(keys, expected);
}

}  // namespace
