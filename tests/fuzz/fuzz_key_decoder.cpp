// The terminal's key decoder: bytes that arrive split into reads anywhere
// decode into the same keys as the same bytes in one read, and every key is
// a code page 437 byte, ENTER, BACKSPACE, ESC or an extended key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/terminal.h"

namespace {

// The key source's way: each read is decoded as far as it goes, the rest
// kept for the next; at the end (the wait for more timed out) all of it.
std::vector<int> decodeReads(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    std::vector<int> keys;
    std::string buf;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        buf.append(bytes.substr(from, cut - from));
        from = cut;
        buf.erase(0, platform::decodeKeys(buf, false, keys));
    }
    buf.append(bytes.substr(from));
    buf.erase(0, platform::decodeKeys(buf, false, keys));
    std::size_t used = platform::decodeKeys(buf, true, keys);
    if (used != buf.size()) std::abort();  // a final decode takes everything
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte tells how many cut points follow (up to 7), each a byte.
    std::size_t ncuts = data[0] % 8;
    if (size < 1 + ncuts) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + ncuts, size - 1 - ncuts);
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    for (std::size_t k = 0; k < ncuts && !bytes.empty(); ++k) {
        at = std::min(bytes.size(), at + data[1 + k] % (bytes.size() + 1));
        cuts.push_back(at);
    }
    const std::vector<int> whole = decodeReads(bytes, {});
    if (decodeReads(bytes, cuts) != whole) std::abort();
    for (int key : whole)
        if (key < 0 || key >= 2 * platform::kExtendedKey) std::abort();
    return 0;
}
