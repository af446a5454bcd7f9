#include "dosmachine/companion.h"

#include <algorithm>
#include <charconv>

#include "dosmachine/report.h"
#include "dosmachine/setup.h"
#include "platform/machine_file.h"

namespace dosmachine {

using namespace platform::dos;
using platform::Console;

namespace {

const char* const kUsage[] = {
    "Usage: px-dos COMMAND [ARGUMENTS]",
    "Sets up and shows the simulated machine that RELEASE and SNAPSAVE work on.",
    "",
    "  new [--no-ems] [--ems-pages N]  a fresh machine, replacing the one there",
    "  show                   list blocks, owners, sizes, names, vectors, handles",
    "  load NAME BYTES [VEC]  load a resident program hooking vectors (hex: 08 1C)",
    "  mark [NAME]            set a mark, with a name if given (!NAME protects it)",
    "  ems PAGES [COUNT]      allocate COUNT (1) expanded memory handles of PAGES",
    "  batch                  the shell starts a batch file (a block of its own)",
    "  endbatch               the batch file ends",
    "  snap                   install the screen capture program (20 screens)",
    "  refuse SEGMENT         the system will refuse to free that block (hex)",
    "  break SEGMENT          damage the control block at SEGMENT (hex)",
    "  emsfail on|off         make the expanded memory manager fail or work",
    "  emssave HANDLE         save the handle's page map (it cannot be freed then)",
    "  where                  the machine file's path",
    "",
    "The machine file is $PX_MACHINE, by default",
    "$XDG_STATE_HOME/panoptix/machine.img (~/.local/state/panoptix/machine.img).",
    "F12 captures a screen in any program while the capture program is installed.",
};

constexpr int kUsageError = 2;

int usage(Console& con, int status) {
    for (const char* line : kUsage) con.writeLine(line);
    return status;
}

std::optional<std::uint32_t> number(const std::string& s, int base, std::uint32_t max) {
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v > max) return std::nullopt;
    return v;
}

// Opens the machine for a command that changes it; a message when it cannot.
bool openMachine(Console& con, MachineFile& file) {
    MachineStatus st = file.open();
    if (st == MachineStatus::Ok) return true;
    con.writeLine(describe(st, file.path()));
    return false;
}

int saved(Console& con, MachineFile& file, const std::string& done) {
    MachineStatus st = file.save();
    if (st != MachineStatus::Ok) {
        con.writeLine(describe(st, file.path()));
        return 1;
    }
    con.writeLine(done);
    return 0;
}

int failed(Console& con, const std::string& message) {
    con.writeLine(message);
    return 1;
}

}  // namespace

int runCompanion(Console& con, const std::vector<std::string>& args) {
    if (args.empty()) return usage(con, kUsageError);
    const std::string& cmd = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cmd == "--help" || cmd == "help") return usage(con, 0);
    if (cmd == "where" && rest.empty()) {
        con.writeLine(machineFilePath());
        return 0;
    }
    MachineFile file;

    if (cmd == "new") {
        bool ems = true;
        std::uint16_t pages = kDefaultEmsPages;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--no-ems") {
                ems = false;
            } else if (rest[i] == "--ems-pages" && i + 1 < rest.size()) {
                auto n = number(rest[++i], 10, 0x7FFF);
                if (!n) return usage(con, kUsageError);
                pages = static_cast<std::uint16_t>(*n);
            } else {
                return usage(con, kUsageError);
            }
        }
        // Only a machine is replaced: a file of another kind stays.
        if (MachineStatus found = file.open(); found == MachineStatus::NotAMachine || found == MachineStatus::ReadFailed)
            return failed(con, describe(found, file.path()));
        file.close();
        MachineStatus st = file.create(freshMachine(ems, pages));
        if (st != MachineStatus::Ok) return failed(con, describe(st, file.path()));
        con.writeLine("A fresh machine at " + file.path() + ".");
        return 0;
    }
    if (cmd == "show" && rest.empty()) {
        if (!openMachine(con, file)) return 1;
        for (const auto& line : machineReport(file.machine())) con.writeLine(line);
        return 0;
    }
    if (cmd == "load" && rest.size() >= 2) {
        auto bytes = number(rest[1], 10, 0x9FFFF);
        if (rest[0].empty() || rest[0].size() > 8 || !bytes) return usage(con, kUsageError);
        std::vector<int> hooks;
        for (std::size_t i = 2; i < rest.size(); ++i) {
            auto v = number(rest[i], 16, 0xFF);
            if (!v) return usage(con, kUsageError);
            hooks.push_back(static_cast<int>(*v));
        }
        if (!openMachine(con, file)) return 1;
        Loaded l = loadResident(file.machine(), rest[0], *bytes, hooks);
        if (!l) return failed(con, l.error);
        return saved(con, file, "Loaded " + rest[0] + " at segment " + hex4(l.psp) + ".");
    }
    if (cmd == "mark" && rest.size() <= 1) {
        std::string name = rest.empty() ? std::string() : rest[0];
        if (name.size() > 120) return usage(con, kUsageError);
        if (!openMachine(con, file)) return 1;
        Loaded l = setMark(file.machine(), name);
        if (!l) return failed(con, l.error);
        return saved(con, file, "Mark " + (name.empty() ? std::string() : "\"" + name + "\" ") + "set at segment " +
                                    hex4(l.psp) + ".");
    }
    if (cmd == "ems" && (rest.size() == 1 || rest.size() == 2)) {
        auto pages = number(rest[0], 10, 0x7FFF);
        auto count = rest.size() == 2 ? number(rest[1], 10, ExpandedMemory::kMaxHandles) : std::optional<std::uint32_t>(1);
        if (!pages || !count || *count == 0) return usage(con, kUsageError);
        if (!openMachine(con, file)) return 1;
        std::string handles;
        for (std::uint32_t i = 0; i < *count; ++i) {
            Handle h = allocateEms(file.machine(), static_cast<std::uint16_t>(*pages));
            if (!h) return failed(con, h.error);  // nothing saved: all or none
            handles += " " + std::to_string(h.handle);
        }
        return saved(con, file, std::string(*count == 1 ? "Handle" : "Handles") + handles + " allocated.");
    }
    if (cmd == "batch" && rest.empty()) {
        if (!openMachine(con, file)) return 1;
        Loaded l = startBatch(file.machine());
        if (!l) return failed(con, l.error);
        return saved(con, file, "The shell runs a batch file, its block at segment " + hex4(static_cast<std::uint16_t>(l.psp - 1)) + ".");
    }
    if (cmd == "endbatch" && rest.empty()) {
        if (!openMachine(con, file)) return 1;
        if (!endBatch(file.machine())) return failed(con, "No batch file is running.");
        return saved(con, file, "The batch file has ended.");
    }
    if (cmd == "snap" && rest.empty()) {
        if (!openMachine(con, file)) return 1;
        Loaded l = installCapture(file.machine());
        if (!l) return failed(con, l.error);
        return saved(con, file, "Screen capture installed at segment " + hex4(l.psp) + "; F12 captures a screen.");
    }
    if ((cmd == "refuse" || cmd == "break") && rest.size() == 1) {
        auto seg = number(rest[0], 16, 0xFFFF);
        if (!seg) return usage(con, kUsageError);
        if (!openMachine(con, file)) return 1;
        Machine& m = file.machine();
        auto s = static_cast<std::uint16_t>(*seg);
        if (cmd == "break") {
            ControlBlock(m.memory, s).setKind('X');
            return saved(con, file, "Control block " + hex4(s) + " damaged.");
        }
        if (m.refusedFrees.size() >= Machine::kMaxRefused) return failed(con, "No more blocks can be refused.");
        if (std::find(m.refusedFrees.begin(), m.refusedFrees.end(), s) == m.refusedFrees.end()) m.refusedFrees.push_back(s);
        return saved(con, file, "The system will refuse to free block " + hex4(s) + ".");
    }
    if (cmd == "emssave" && rest.size() == 1) {
        auto h = number(rest[0], 10, ExpandedMemory::kMaxHandles - 1);
        if (!h) return usage(con, kUsageError);
        if (!openMachine(con, file)) return 1;
        if (Services(file.machine()).emsSavePageMap(static_cast<std::uint16_t>(*h)) != 0)
            return failed(con, "No such expanded memory handle.");
        return saved(con, file, "The page map of handle " + std::to_string(*h) + " is saved.");
    }
    if (cmd == "emsfail" && rest.size() == 1 && (rest[0] == "on" || rest[0] == "off")) {
        if (!openMachine(con, file)) return 1;
        file.machine().ems.failing = rest[0] == "on";
        return saved(con, file, rest[0] == "on" ? "The expanded memory manager now fails." : "The expanded memory manager works.");
    }
    return usage(con, kUsageError);
}

}  // namespace dosmachine
