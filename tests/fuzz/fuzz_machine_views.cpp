// The machine image views beyond reading, over memory of any contents: the
// listing of `show`, the capture of a screen (F12) and SNAPSAVE writing the
// captured screens never crash, never loop, and SNAPSAVE writes no screen
// file beyond the twentieth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dosmachine/report.h"
#include "dosmachine/setup.h"
#include "platform/machine/machine.h"
#include "platform/machine/machine_file.h"
#include "platform/terminal/virtual_console.h"
#include "snapsave/snapsave.h"
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::dos;
    static const fuzzing::Sandbox box;
    box.reset({});
    if (size < 2) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The whole image as a machine file, or the bytes laid over a fresh
    // machine with the capture program installed, from its first block on.
    Machine m;
    if (data[0] & 1) {
        if (deserialise(bytes, m) != MachineStatus::Ok) return 0;
    } else {
        m = dosmachine::freshMachine(data[0] & 2);
        dosmachine::installCapture(m);
        m.memory.writeBytes(dosmachine::kFirstBlock, static_cast<std::uint16_t>(data[1]) * 16, bytes);
    }
    dosmachine::machineReport(m);
    std::string screen(2000, ' ');
    for (std::size_t i = 0; i < screen.size() && i < bytes.size(); ++i) screen[i] = bytes[i];
    for (int k = 0; k < (data[0] >> 4) % 4; ++k) printScreen(m, screen);
    platform::VirtualConsole con;
    snapsave::Arguments a;
    a.tune = false;
    a.prefix = (data[0] & 4) ? "A:" : "";
    bool changed = false;
    snapsave::snapsaveOn(con, a, m, changed);
    for (int k = 21; k <= 99; ++k) {
        std::string name = box.path() + "/SNAPSHOT." + std::to_string(k);
        if (::access(name.c_str(), F_OK) == 0) std::abort();
    }
    return 0;
}
