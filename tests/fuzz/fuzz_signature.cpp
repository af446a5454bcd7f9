// The buffered signature search finds what the byte-by-byte search finds,
// for any file, start, signature and buffer size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "editset/signature.h"
#include "editset/tests/signature_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t sigLen = 1 + data[0] % 6;
    const std::int64_t start = data[1] % 80;
    const std::size_t buffer = 1 + data[2] % 17;
    std::span<const std::uint8_t> rest(data + 3, size - 3);
    if (rest.size() < sigLen) return 0;
    // The signature is the input's first bytes, so it also occurs where the data repeats them.
    std::string sig(reinterpret_cast<const char*>(rest.data()), sigLen);
    std::span<const std::uint8_t> file = rest.subspan(sigLen);
    editset::MemorySource src(file);
    editset::SignatureSearch want = editset::reference::findSignatureByteByByte(src, start, sig);
    editset::SignatureSearch got = editset::findSignature(src, start, sig, buffer);
    if (got.found != want.found || got.offset != want.offset || got.error != 0) std::abort();
    return 0;
}
