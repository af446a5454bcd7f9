// Any bytes given as a worksheet data file are refused or decoded into
// columns that agree with the file's own counts, and a decoded file
// written again reads back and writes the same bytes once more (the first
// writing may differ only where a zero was not stored as six zero bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "worksheet/wsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    worksheet::MemorySource src(bytes);
    worksheet::DecodedWorksheet decoded;
    std::string why;
    if (!worksheet::decodeWorksheet(src, decoded, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (decoded.first < 0 || decoded.last > 45 || decoded.first > decoded.last) std::abort();
    if (static_cast<int>(decoded.columns.size()) != decoded.last - decoded.first + 1) std::abort();
    int first = decoded.first, last = decoded.last;
    worksheet::Worksheet ws;
    worksheet::mergeWorksheet(ws, std::move(decoded));
    // Only a file whose span is that of the columns holding data encodes to
    // the same span; then its bytes must come back unchanged.
    auto [f, l] = ws.dataSpan();
    if (f != first || l != last) return 0;
    auto write = [](const worksheet::Worksheet& w) {
        std::string out;
        std::vector<std::string> names;
        bool failed = false;
        worksheet::encodeWorksheet(
            w,
            [&](std::string_view b) {
                out += b;
                return true;
            },
            names, failed);
        if (failed) std::abort();
        return out;
    };
    std::string again = write(ws);
    if (again.size() != bytes.size()) std::abort();
    worksheet::MemorySource src2(again);
    worksheet::DecodedWorksheet second;
    if (!worksheet::decodeWorksheet(src2, second, why)) std::abort();
    worksheet::Worksheet ws2;
    worksheet::mergeWorksheet(ws2, std::move(second));
    if (write(ws2) != again) std::abort();
    return 0;
}
