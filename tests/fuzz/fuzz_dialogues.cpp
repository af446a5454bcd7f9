// Any answers to any module's dialogue, as one whole session on the virtual
// console over a small survey: the session ends by itself or when the
// answers run out, never with a crash, another exception or a screen cell
// outside the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "cases/cases.h"
#include "cross/cross.h"
#include "entry/entry.h"
#include "freq/freq.h"
#include "menu/menu.h"
#include "platform/terminal/virtual_console.h"
#include "stats/stats.h"
#include "tests/fuzz/sandbox.h"
#include "tests/support/fake_launcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Sandbox box;
    if (size == 0 || fuzzing::couldLeaveSandbox(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    box.reset({{"DATA.TXT", fuzzing::kData}, {"LABELS.TXT", fuzzing::kLabels}});
    // The first byte picks the module, the rest are the answers.
    std::string script(reinterpret_cast<const char*>(data) + 1, size - 1);
    platform::VirtualConsole con(script);
    testing_support::FakeLauncher launcher;
    try {
        switch (data[0] % 6) {
        case 0: freq::runFreq(con); break;
        case 1: cross::runCross(con); break;
        case 2: stats::runStats(con); break;
        case 3: entry::runEntry(con); break;
        case 4: cases::runCases(con); break;
        default: menu::runMenu(con, launcher, data[0] & 8 ? std::vector<std::string>{"off"} : std::vector<std::string>{}, box.path()); break;
        }
    } catch (const platform::InputEnded&) {
    } catch (const std::exception&) {
        std::abort();  // nothing but the end of the answers may end a session
    }
    const platform::Screen& s = con.screen();
    if (s.col() < 1 || s.col() > platform::Screen::kCols || s.row() < 1 || s.row() > platform::Screen::kRows)
        std::abort();
    return 0;
}
