// Whole GRIDLORE sessions from any input: every command line is executed,
// over a worksheet, files and a printer of the session's own, and the
// session ends by itself or when the input runs out, never otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/terminal/virtual_console.h"
#include "tests/fuzz/sandbox.h"
#include "worksheet/gridlore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Sandbox box;
    if (fuzzing::couldLeaveSandbox(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    box.reset({{"IN.TXT", "1 2 3\r\n4,5,6\r\n7;8;x\r\n"}});
    platform::VirtualConsole con(std::string(reinterpret_cast<const char*>(data), size));
    try {
        worksheet::runGridlore(con);
    } catch (const platform::InputEnded&) {
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
