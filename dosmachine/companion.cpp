/*
 * Carries out the commands that create, change and show a simulated DOS machine kept in a file.
 * runCompanion finds the first word in kCommands, checks the number of arguments against that row
 * and calls its handler. A handler that changes an existing machine reads its arguments first,
 * opens the file, works on the machine in memory and ends in saved(), so an error on the way
 * returns before anything is written. Handlers return the exit status, and kUsageError makes
 * runCompanion print the usage.
 */
#include "dosmachine/companion.h"

#include <algorithm>
#include <charconv>

#include "dosmachine/report.h"
#include "dosmachine/setup.h"
#include "platform/machine/machine_file.h"
#include "platform/process/about.h"

namespace dosmachine {

using namespace platform::dos;
using platform::Console;

namespace {

// Both the exit status for a wrong command line and the signal from a handler to runCompanion.
// Other failures have to return 1, as failed() does, or the usage would be printed after their
// message.
constexpr int kUsageError = 2;

// Takes the whole string or nothing. from_chars skips no blanks and takes no plus sign or 0x, and
// it must stop at the end of the text: in base 16, 1C gives 28, while 0x1C stops at the x and is
// refused. Empty text, a value too large for 32 bits and one above max give nullopt too.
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

// The success message is printed only once the file is written, so a user never reads of a change
// that was not kept.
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

// Each command's handler gets its arguments, their count already checked;
// kUsageError sends the usage.
using Args = std::vector<std::string>;

int cmdNew(Console& con, const Args& args) {
    bool ems = true;
    std::uint16_t pages = kDefaultEmsPages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-ems") {
            ems = false;
        } else if (args[i] == "--ems-pages" && i + 1 < args.size()) {
            // Steps over the value, so the loop does not take it for an option. When --ems-pages
            // is the last word, the test above fails and the command ends in the usage. The limit
            // of 0x7FFF lets the number fit the 16-bit page count.
            auto n = number(args[++i], 10, 0x7FFF);
            if (!n) return kUsageError;
            pages = static_cast<std::uint16_t>(*n);
        } else {
            return kUsageError;
        }
    }
    // The file is opened here only to find out what is at the path. NotAMachine and ReadFailed
    // stop the command; any other status, Ok included, goes on to create().
    MachineFile file;
    // Only a machine is replaced: a file of another kind stays.
    if (MachineStatus found = file.open(); found == MachineStatus::NotAMachine || found == MachineStatus::ReadFailed)
        return failed(con, describe(found, file.path()));
    file.close();
    MachineStatus st = file.create(freshMachine(ems, pages));
    if (st != MachineStatus::Ok) return failed(con, describe(st, file.path()));
    con.writeLine("A fresh machine at " + file.path() + ".");
    return 0;
}

int cmdShow(Console& con, const Args&) {
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    for (const auto& line : machineReport(file.machine())) con.writeLine(line);
    return 0;
}

int cmdLoad(Console& con, const Args& args) {
    // BYTES is decimal and at most 655359, one less than 640 KB, while the vectors after it are
    // hexadecimal: 08 1C hooks vectors 8 and 28. The row in kCommands asks for at least two
    // arguments, so args[0] and args[1] exist.
    auto bytes = number(args[1], 10, 0x9FFFF);
    if (args[0].empty() || args[0].size() > 8 || !bytes) return kUsageError;
    std::vector<int> hooks;
    bool exitVector = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        auto v = number(args[i], 16, 0xFF);
        if (!v) return kUsageError;
        hooks.push_back(static_cast<int>(*v));
        // Remembers whether one of the vectors 22h to 24h was asked for, since those do not stay
        // hooked. The note about it comes after the save and only if that succeeded.
        exitVector = exitVector || (hooks.back() >= vec::kTerminate && hooks.back() <= vec::kCriticalError);
    }
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    Loaded l = loadResident(file.machine(), args[0], *bytes, hooks);
    if (!l) return failed(con, l.error);
    int status = saved(con, file, "Loaded " + args[0] + " at segment " + hex4(l.psp) + ".");
    if (status == 0 && exitVector) con.writeLine("Staying resident put vectors 22h to 24h back from its prefix.");
    return status;
}

int cmdMark(Console& con, const Args& args) {
    std::string name = args.empty() ? std::string() : args[0];
    if (name.size() > 120) return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    Loaded l = setMark(file.machine(), name);
    if (!l) return failed(con, l.error);
    return saved(con, file,
                 "Mark " + (name.empty() ? std::string() : "\"" + name + "\" ") + "set at segment " + hex4(l.psp) + ".");
}

int cmdEms(Console& con, const Args& args) {
    auto pages = number(args[0], 10, 0x7FFF);
    // COUNT is 1 when left out, so "ems 4 3" allocates three handles of four pages and "ems 4"
    // just one. A count of 0 is a usage error, as there would be no handle to report.
    auto count = args.size() == 2 ? number(args[1], 10, ExpandedMemory::kMaxHandles) : std::optional<std::uint32_t>(1);
    if (!pages || !count || *count == 0) return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    std::string handles;
    for (std::uint32_t i = 0; i < *count; ++i) {
        Handle h = allocateEms(file.machine(), static_cast<std::uint16_t>(*pages));
        if (!h) return failed(con, h.error);  // nothing saved: all or none
        handles += " " + std::to_string(h.handle);
    }
    return saved(con, file, std::string(*count == 1 ? "Handle" : "Handles") + handles + " allocated.");
}

int cmdBatch(Console& con, const Args&) {
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    // The message gives l.psp - 1 because DOS keeps a block's control block one paragraph, that is
    // one segment number, below the block.
    Loaded l = startBatch(file.machine());
    if (!l) return failed(con, l.error);
    return saved(con, file,
                 "The shell runs a batch file, its block at segment " + hex4(static_cast<std::uint16_t>(l.psp - 1)) + ".");
}

int cmdEndBatch(Console& con, const Args&) {
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    if (!endBatch(file.machine())) return failed(con, "No batch file is running.");
    return saved(con, file, "The batch file has ended.");
}

int cmdSnap(Console& con, const Args&) {
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    Loaded l = installCapture(file.machine());
    if (!l) return failed(con, l.error);
    return saved(con, file, "Screen capture installed at segment " + hex4(l.psp) + "; F12 captures a screen.");
}

int cmdRefuse(Console& con, const Args& args) {
    auto seg = number(args[0], 16, 0xFFFF);
    if (!seg) return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    Machine& m = file.machine();
    auto s = static_cast<std::uint16_t>(*seg);
    // The list has a fixed limit, which is checked before a segment is added. A segment that is
    // already listed is not added again, so naming it twice takes up one place, and the command
    // still reports success.
    if (m.refusedFrees.size() >= Machine::kMaxRefused) return failed(con, "No more blocks can be refused.");
    if (std::find(m.refusedFrees.begin(), m.refusedFrees.end(), s) == m.refusedFrees.end()) m.refusedFrees.push_back(s);
    return saved(con, file, "The system will refuse to free block " + hex4(s) + ".");
}

int cmdBreak(Console& con, const Args& args) {
    auto seg = number(args[0], 16, 0xFFFF);
    if (!seg) return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    auto s = static_cast<std::uint16_t>(*seg);
    // DOS marks a control block with M, or with Z for the last in the chain. X is neither, so code
    // that walks the chain finds it broken here. SEGMENT has to be that of the control block
    // itself, not of the memory it describes.
    ControlBlock(file.machine().memory, s).setKind('X');
    return saved(con, file, "Control block " + hex4(s) + " damaged.");
}

int cmdEmsFail(Console& con, const Args& args) {
    if (args[0] != "on" && args[0] != "off") return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    file.machine().ems.failing = args[0] == "on";
    return saved(con, file,
                 args[0] == "on" ? "The expanded memory manager now fails." : "The expanded memory manager works.");
}

int cmdEmsSave(Console& con, const Args& args) {
    // Handles are numbered from 0, so the highest one accepted is kMaxHandles - 1, while cmdEms
    // allows kMaxHandles as a count.
    auto h = number(args[0], 10, ExpandedMemory::kMaxHandles - 1);
    if (!h) return kUsageError;
    MachineFile file;
    if (!openMachine(con, file)) return 1;
    // The call returns a status in the manner of the expanded memory interface, where 0 means
    // success; anything else ends the command before the save.
    if (Services(file.machine()).emsSavePageMap(static_cast<std::uint16_t>(*h)) != 0)
        return failed(con, "No such expanded memory handle.");
    return saved(con, file, "The page map of handle " + std::to_string(*h) + " is saved.");
}

int cmdWhere(Console& con, const Args&) {
    con.writeLine(machineFilePath());
    return 0;
}

// One row a command: the usage text, the help and the dispatch are made
// from these alone.
struct Command {
    // run gets the words after the command's name. minArgs is what allows a handler to use args[0]
    // without a check, so lower it only together with the handler; a handler with kAny as maxArgs
    // has to check the further words itself.
    std::string_view name;
    std::string_view arguments;  // as the usage shows them
    std::string_view what;
    std::size_t minArgs, maxArgs;
    int (*run)(Console&, const Args&);
};

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr Command kCommands[] = {
    {"new", "[--no-ems] [--ems-pages N]", "a fresh machine, replacing the one there", 0, kAny, cmdNew},
    {"show", "", "list blocks, owners, sizes, names, vectors, handles", 0, 0, cmdShow},
    {"load", "NAME BYTES [VEC]", "load a resident program hooking vectors (hex: 08 1C)", 2, kAny, cmdLoad},
    {"mark", "[NAME]", "set a mark, with a name if given (!NAME protects it)", 0, 1, cmdMark},
    {"ems", "PAGES [COUNT]", "allocate COUNT (1) expanded memory handles of PAGES", 1, 2, cmdEms},
    {"batch", "", "the shell starts a batch file (a block of its own)", 0, 0, cmdBatch},
    {"endbatch", "", "the batch file ends", 0, 0, cmdEndBatch},
    {"snap", "", "install the screen capture program (20 screens)", 0, 0, cmdSnap},
    {"refuse", "SEGMENT", "the system will refuse to free that block (hex)", 1, 1, cmdRefuse},
    {"break", "SEGMENT", "damage the control block at SEGMENT (hex)", 1, 1, cmdBreak},
    {"emsfail", "on|off", "make the expanded memory manager fail or work", 1, 1, cmdEmsFail},
    {"emssave", "HANDLE", "save the handle's page map (it cannot be freed then)", 1, 1, cmdEmsSave},
    {"where", "", "the machine file's path", 0, 0, cmdWhere},
};

// Where the descriptions of the command list start, after two blanks.
constexpr std::size_t kSynopsisWidth = 22;

// Serves both a request for help and a wrong command line; status is handed back unchanged so that
// the caller can return it, 0 for the one and kUsageError for the other.
int usage(Console& con, int status) {
    // The program's own record where it is built in; the library's tests run without one.
    const platform::ProgramAbout* about = platform::programAbout();
    std::string_view line = about ? about->usage : "px-dos COMMAND [ARGUMENTS]";
    // Keeps the first line of the usage text. Without a line feed find() gives npos, and substr()
    // then takes the whole text.
    con.writeLine("Usage: " + std::string(line.substr(0, line.find('\n'))));
    con.writeLine("Sets up and shows the simulated machine that RELEASE and SNAPSAVE work on.");
    con.writeLine();
    std::string list = commandList();
    for (std::size_t at = 0, nl; (nl = list.find('\n', at)) != std::string::npos; at = nl + 1)
        con.writeLine(std::string_view(list).substr(at, nl - at));
    con.writeLine();
    con.writeLine("The machine file is $PX_MACHINE, by default");
    con.writeLine("$XDG_STATE_HOME/panoptix/machine.img (~/.local/state/panoptix/machine.img).");
    con.writeLine("F12 captures a screen in any program while the capture program is installed.");
    return status;
}

}  // namespace

const platform::OptionTable& companionOptions() {
    static const platform::OptionTable rows = {
        {"no-ems", 0, nullptr, "with new: a machine without expanded memory"},
        {"ems-pages", 0, "N", "with new: N pages of expanded memory (default 256)"},
    };
    return rows;
}

// Turns a parsed command line back into the flat words runCompanion expects: the command, then the
// options, then the other operands. The parsed form of "new --ems-pages 64" becomes new,
// --ems-pages, 64. Only ems-pages carries a value, so an option added with one needs its value
// pushed here too.
std::vector<std::string> commandWords(const platform::CommandLine& line) {
    std::vector<std::string> words;
    if (!line.operands.empty()) words.push_back(line.operands[0]);
    for (const auto& [name, value] : line.options) {
        words.push_back("--" + name);
        if (name == "ems-pages") words.push_back(value);
    }
    if (!line.operands.empty()) words.insert(words.end(), line.operands.begin() + 1, line.operands.end());
    return words;
}

std::string commandList() {
    std::string out;
    for (const Command& c : kCommands) {
        std::string synopsis(c.name);
        if (!c.arguments.empty()) synopsis += " " + std::string(c.arguments);
        // At least two blanks before the description.
        synopsis.resize(std::max(synopsis.size() + 1, kSynopsisWidth), ' ');
        // With the blank added here, a short command such as show is filled to 22 characters and
        // its description starts 25 characters into the line. The synopsis of new has 30
        // characters, so it grows to 31 and pushes its description to the right instead of being
        // cut. The line feed ends each row, the last one too, which the loop in usage() needs.
        out += "  " + synopsis + " " + std::string(c.what) + "\n";
    }
    return out;
}

int runCompanion(Console& con, const std::vector<std::string>& args) {
    if (args.empty()) return usage(con, kUsageError);
    if (args[0] == "--help" || args[0] == "help") return usage(con, 0);
    const Args rest(args.begin() + 1, args.end());
    for (const Command& c : kCommands) {
        if (c.name != args[0]) continue;
        // A wrong number of arguments leaves the loop for the usage below without calling the
        // handler; an unknown command gets there by running through all the rows.
        if (rest.size() < c.minArgs || (c.maxArgs != kAny && rest.size() > c.maxArgs)) break;
        int status = c.run(con, rest);
        return status == kUsageError ? usage(con, kUsageError) : status;
    }
    return usage(con, kUsageError);
}

}  // namespace dosmachine
