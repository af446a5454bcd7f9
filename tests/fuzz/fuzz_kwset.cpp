// KWSET over any KW.EXE record and any answers to its menus: the session
// ends by itself or when the answers run out, and KW.EXE keeps its size and
// changes, if at all, only inside the record: the first signature from the
// search start on and the bytes that follow it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "editset/kwset.h"
#include "editset/record.h"
#include "editset/tests/kw_fixture.h"
#include "platform/terminal/virtual_console.h"
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Sandbox box;
    if (size < kwtest::kFactory.size()) return 0;
    // The first 17 bytes are the record (its signature kept, so it is found
    // most of the time), the rest the answers.
    kwtest::Bytes17 record;
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = data[i];
    if (data[0] & 0x80) {
        record[0] = 4;
        for (std::size_t i = 1; i <= 4; ++i) record[i] = kwtest::kFactory[i];
    }
    const std::string before = kwtest::kwExe(record);
    box.reset({{"KW.EXE", before}});
    platform::VirtualConsole con(std::string(reinterpret_cast<const char*>(data) + 17, size - 17));
    try {
        editset::runKwset(con);
    } catch (const platform::InputEnded&) {
    } catch (const std::exception&) {
        std::abort();
    }
    std::ifstream f(box.path() + "/KW.EXE", std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(f)), {});
    if (after.size() != before.size()) std::abort();
    // The record is the first signature from the search start on, with its
    // length byte before it; nothing else may change.
    const std::size_t sig = before.find("#KW#", editset::kSearchStart);
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && (sig == std::string::npos || i + 1 < sig || i >= sig - 1 + record.size()))
            std::abort();
    return 0;
}
