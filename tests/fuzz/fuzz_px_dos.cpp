// px-dos from any arguments: each input line is one run of the program
// (its words the arguments) on a machine file of the input's own; no run
// crashes, every run ends with 0, 1 or 2, and the machine it leaves is one
// that the machine file reads back and `show` can list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dosmachine/companion.h"
#include "dosmachine/report.h"
#include "platform/machine/machine_file.h"
#include "platform/terminal/virtual_console.h"
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Sandbox box;
    static const bool pathSet = [] {
        platform::dos::setMachineFilePath(box.path() + "/machine.img");
        return true;
    }();
    (void)pathSet;
    box.reset({});
    std::string_view input(reinterpret_cast<const char*>(data), size);
    int runs = 0;
    while (!input.empty() && runs++ < 12) {
        std::size_t nl = input.find('\n');
        std::string_view line = input.substr(0, nl);
        input = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
        std::vector<std::string> args;
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t end = line.find(' ', i);
            if (end == std::string_view::npos) end = line.size();
            if (end > i) args.emplace_back(line.substr(i, end - i));
            i = end + 1;
        }
        platform::VirtualConsole con;
        int status = dosmachine::runCompanion(con, args);
        if (status < 0 || status > 2) std::abort();
    }
    platform::dos::MachineFile file;
    if (file.open() == platform::dos::MachineStatus::Ok) {
        std::vector<std::string> shown = dosmachine::machineReport(file.machine());
        if (shown.empty()) std::abort();
    }
    return 0;
}
