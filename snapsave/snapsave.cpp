/*
 * Copies the captured screens out of the machine's memory, writes each to a numbered text file,
 * then points the print-screen vector back at the earlier handler. A run uses the machine twice:
 * the first use fills a Held with the count, the screens and the current handler, and the second
 * restores the vector only if that handler is still in place. In between, snapsaveWith works from
 * the copies alone. runSnapsave and snapsaveOn differ only in the MachineUse they pass to it.
 */
#include "snapsave/snapsave.h"

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"
#include "platform/machine/machine_file.h"
#include "survey/conventions.h"

namespace snapsave {

using namespace platform::dos;

namespace {

using capture::kScreenBytes;
constexpr int kCols = platform::Screen::kCols, kRows = platform::Screen::kRows;

}  // namespace

// The first argument alone settles the tune. It doubles as the prefix only when it stands alone
// and does not silence the tune; a second argument counts only after one that does, so {"x", "b"}
// leaves the prefix empty.
Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments a;
    if (!args.empty()) a.tune = !survey::silencesTune(args[0]);
    if (args.size() == 1 && a.tune) a.prefix = args[0];
    if (args.size() == 2 && !a.tune) a.prefix = args[1];
    return a;
}

std::string baseName(std::string_view prefix) {
    std::string p = platform::upperAscii(prefix.substr(0, kMaxPrefix));
    if (p.size() == 1) p += ':';
    std::string base = p + "SNAPSHOT.";
    // A 15-character prefix makes 24 characters here; the cut to 20 leaves "SNAPS" with no dot,
    // and the two digits follow directly.
    if (base.size() > kMaxBaseName) base.resize(kMaxBaseName);
    return base;
}

std::string numberText(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

std::string screenFile(std::string_view screen) {
    std::string out;
    std::string row23, row24;
    for (int r = 0; r < kRows; ++r) {
        // The last row starts at 24 * 80 = 1920; substr throws if the screen is shorter than that.
        std::string_view row = screen.substr(static_cast<std::size_t>(r) * kCols, kCols);
        std::size_t end = row.find_last_not_of(' ');
        row = end == std::string_view::npos ? std::string_view() : row.substr(0, end + 1);
        // Rows 23 and 24 are held back, because whether row 23 gets a line depends on row 24.
        if (r == 23) {
            row23 = row;
        } else if (r == 24) {
            row24 = row;
        } else if (row.empty()) {
            out += "\r\n";
        } else {
            out += row;
            // A row that ends in its own line end gets no other.
            if (!row.ends_with("\r\n")) out += "\r\n";
        }
    }
    if (!row24.empty()) out += row23 + "\r\n" + row24 + "\r\n";
    else if (!row23.empty()) out += row23 + "\r\n";
    return out;
}

bool countBelongsToProgram(Machine& m) {
    const std::uint32_t first = linear(m.memory.vector(vec::kCaptureCount));
    Services dos(m);
    bool broken = false;
    std::vector<std::uint16_t> blocks = dos.chain(&broken);
    // A broken chain cannot show who owns the address, so the answer is no and nothing gets
    // written.
    if (broken) return false;
    for (std::uint16_t seg : blocks) {
        ControlBlock b(m.memory, seg);
        // Both bytes of the word.
        if (b.holds(first) && b.holds(first + 1)) return b.owner() != kFreeOwner && b.owner() != kSystemOwner;
    }
    return false;
}

namespace {

// What the first look at the machine found.
struct Held {
    int count = 0;
    std::vector<std::string> screens;  // the count of them, when it is a valid one
    FarPtr handler;                    // where vector 05h led
};

bool validCount(int count) { return count >= 1 && count <= kMaxScreens; }

// Reads the count and the screens; a count no capture program could hold
// is set afresh, but only when it lies in a resident program's memory:
// without one the vector points at memory that belongs to someone else.
bool takeScreens(Machine& m, Held& held) {
    Memory& mem = m.memory;
    const FarPtr countAt = mem.vector(vec::kCaptureCount);
    const FarPtr buffer = mem.vector(vec::kCaptureBuffer);
    held.handler = mem.vector(vec::kPrintScreen);
    // Read as signed, so 0xFFFF becomes -1 and fails validCount just as 21 does.
    held.count = static_cast<std::int16_t>(mem.readWord(countAt.segment, countAt.offset));
    if (validCount(held.count)) {
        for (int k = 0; k < held.count; ++k)
            held.screens.push_back(mem.readBytes(buffer, static_cast<std::uint32_t>(k) * kScreenBytes, kScreenBytes));
        return false;
    }
    if (held.count == 0 || !countBelongsToProgram(m)) return false;
    // held.count keeps the bad value, so this run still reports the program as not installed; the
    // next one finds 0 and reports no screens.
    mem.writeWord(countAt.segment, countAt.offset, 0);
    return true;
}

}  // namespace

int snapsaveWith(platform::Console& con, const Arguments& a, const MachineUse& use) {
    Held held;
    if (!use([&](Machine& m) { return takeScreens(m, held); })) return 1;
    const std::string base = baseName(a.prefix);

    con.clearScreen();
    con.writeLine("Now writing Screen Files");
    con.writeLine("~~~~~~~~~~~~~~~~~~~~~~~~");
    con.writeLine();
    if (a.tune) survey::playOpeningTune(con);

    if (held.count == 0) {
        con.writeLine("No screens were found");
        con.writeLine();
        return 0;
    }
    if (!validCount(held.count)) {
        con.writeLine(" The SNAP program hasn't been installed.");
        con.writeLine();
        return 0;
    }

    for (int k = 1; k <= held.count; ++k) {
        const std::string name = base + numberText(k);
        auto path = platform::pathForCreating(name);
        platform::ReplacingFile file;
        // Stays set unless commit succeeds or the file gives its own error.
        int error = platform::doserr::kInvalidDrive;  // no path: a drive the system does not have
        if (path && file.create(*path)) {
            file.write(screenFile(held.screens[static_cast<std::size_t>(k - 1)]));
            if (file.commit()) error = 0;
            else error = file.error();
        } else if (path) {
            error = file.error();
        }
        if (error != 0) {
            con.writeLine();
            con.writeLine("I/O error " + std::to_string(error) + ": " + name + " could not be written.");
            // Files already written stay, and the vector is left alone because the second use is
            // never reached.
            return 1;
        }
        con.write(name + " now written " + std::string(26, '\b'));
    }
    con.writeLine();
    if (a.tune) survey::playOpeningTune(con);
    con.writeLine();
    // The key goes back to its earlier handler only while the capture
    // program that held these screens still has it.
    bool restored = use([&](Machine& m) {
        Memory& mem = m.memory;
        // A handler changed meanwhile is no failure: the use still succeeds and the run ends with
        // 0.
        if (mem.vector(vec::kPrintScreen) != held.handler) return false;
        mem.setVector(vec::kPrintScreen, mem.vector(vec::kOldPrintScreen));
        return true;
    });
    return restored ? 0 : 1;
}

int snapsaveOn(platform::Console& con, const Arguments& a, Machine& m, bool& machineChanged) {
    machineChanged = false;
    return snapsaveWith(con, a, [&](const MachineChange& change) {
        // Only ever set, so a later use that changes nothing cannot hide an earlier change.
        if (change(m)) machineChanged = true;
        return true;
    });
}

int runSnapsave(platform::Console& con, const std::vector<std::string>& args) {
    return snapsaveWith(con, parseArguments(args), [&](const MachineChange& change) {
        MachineFile file;
        MachineStatus st = file.open();
        // A change that returns false skips the save, so the file is not rewritten; a failed open
        // skips the change too.
        if (st == MachineStatus::Ok && change(file.machine())) st = file.save();
        if (st == MachineStatus::Ok) return true;
        con.writeLine(describe(st, file.path()));
        return false;
    });
}

}  // namespace snapsave
