// Decoding keys: the bytes a terminal sends, as the old keyboard's codes.
#include <charconv>
#include <cstddef>

#include "platform/terminal/terminal.h"

namespace platform {
namespace {

int ext(int scanCode) { return kExtendedKey | scanCode; }

// Final byte of a cursor-style sequence (CSI or SS3) as a key, or 0.
int cursorKey(char f) {
    switch (f) {
    case 'A': case 'a': return ext(scan::Up);
    case 'B': case 'b': return ext(scan::Down);
    case 'C': case 'c': return ext(scan::Right);
    case 'D': case 'd': return ext(scan::Left);
    case 'H': return ext(scan::Home);
    case 'F': return ext(scan::End);
    case 'P': return ext(scan::F1);
    case 'Q': return ext(scan::F1 + 1);
    case 'R': return ext(scan::F1 + 2);
    case 'S': return ext(scan::F1 + 3);
    default: return 0;
    }
}

// CSI n ~ (also the rxvt forms ending in ^ and @), or 0.
int tildeKey(int n) {
    switch (n) {
    case 1: case 7: return ext(scan::Home);
    case 2: return ext(scan::Ins);
    case 3: return ext(scan::Del);
    case 4: case 8: return ext(scan::End);
    case 5: return ext(scan::PgUp);
    case 6: return ext(scan::PgDn);
    case 11: case 12: case 13: case 14: case 15: return ext(scan::F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21: return ext(scan::F1 + 5 + (n - 17));
    case 23: return ext(scan::F11);
    case 24: return ext(scan::F12);
    default: return 0;
    }
}

constexpr std::size_t kNeedMore = static_cast<std::size_t>(-1);
// Longer parameter runs are not keys; stop waiting for their end.
constexpr std::size_t kMaxSequence = 32;

// Decodes the escape sequence at s[i] (s[i] == ESC). Returns its length with
// key set (0 when it is swallowed), or kNeedMore when it may still go on.
std::size_t decodeEscape(std::string_view s, std::size_t i, int& key) {
    key = 0;
    if (i + 1 >= s.size()) return kNeedMore;
    char intro = s[i + 1];
    if (intro != '[' && intro != 'O') {
        key = kEscape;  // ESC followed by an ordinary byte: two keys
        return 1;
    }
    std::size_t j = i + 2;
    if (intro == '[' && j < s.size() && s[j] == '[') {
        // Linux console F1..F5: ESC [ [ A..E
        if (j + 1 >= s.size()) return kNeedMore;
        char f = s[j + 1];
        if (f >= 'A' && f <= 'E') key = ext(scan::F1 + (f - 'A'));
        return j + 2 - i;
    }
    std::size_t paramStart = j;
    while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x3F) {
        if (j - i > kMaxSequence) return j - i;
        ++j;
    }
    if (j >= s.size()) return kNeedMore;
    auto f = static_cast<unsigned char>(s[j]);
    if (f < 0x40 || f > 0x7E) return j - i;  // broken off: drop what came, keep the byte
    std::string_view params = s.substr(paramStart, j - paramStart);
    std::size_t len = j + 1 - i;
    // Private markers and intermediates belong to replies, not keys.
    for (char c : params)
        if (!((c >= '0' && c <= '9') || c == ';')) return len;
    int first = 0;
    std::from_chars(params.data(), params.data() + params.size(), first);
    char fc = static_cast<char>(f);
    if (intro == '[' && (fc == '~' || fc == '^' || fc == '@')) key = tildeKey(first);
    else if (intro == '[' && fc == 'Z') key = ext(15);  // shift-tab
    else key = cursorKey(fc);
    return len;
}

// Bytes a UTF-8 sequence with this lead byte should have (0: not a lead byte).
int utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b >> 5) == 6) return 2;
    if ((b >> 4) == 14) return 3;
    if ((b >> 3) == 30) return 4;
    return 0;
}

}  // namespace

std::size_t decodeKeys(std::string_view bytes, bool final, std::vector<int>& keys) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            int key = 0;
            std::size_t len = decodeEscape(bytes, i, key);
            if (len == kNeedMore) {
                if (!final) return i;
                keys.push_back(kEscape);  // the rest follows as ordinary keys
                ++i;
                continue;
            }
            if (key != 0) keys.push_back(key);
            i += len;
            continue;
        }
        if (b == '\r' || b == '\n') {
            keys.push_back(kEnter);
            ++i;
            continue;
        }
        if (b == 0x7F || b == 0x08) {
            keys.push_back(kBackspace);
            ++i;
            continue;
        }
        if (b < 0x80) {
            keys.push_back(b);
            ++i;
            continue;
        }
        int len = utf8Length(b);
        if (len > 0 && i + len > bytes.size() && !final) {
            // Wait for the rest unless what came already cannot be UTF-8.
            bool continuation = true;
            for (std::size_t k = i + 1; k < bytes.size(); ++k)
                continuation = continuation && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
            if (continuation) return i;
        }
        keys.push_back(toCp437(decodeUtf8(bytes, i)));
    }
    return i;
}

}  // namespace platform
