#include "snapsave/snapsave.h"

#include "platform/doserror.h"
#include "platform/dosname.h"
#include "platform/machine_file.h"
#include "platform/textfile.h"
#include "survey/conventions.h"

namespace snapsave {

using namespace platform::dos;

namespace {

constexpr int kCountVector = 0x3A;
constexpr int kBufferVector = 0x3B;
constexpr int kOldPrintScreenVector = 0x38;
constexpr int kPrintScreenVector = 0x05;
constexpr std::size_t kScreenBytes = 2000;
constexpr int kCols = 80, kRows = 25;

bool isOff(const std::string& s) { return s == "off" || s == "OFF"; }

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments a;
    if (!args.empty()) a.tune = !isOff(args[0]);
    if (args.size() == 1 && a.tune) a.prefix = args[0];
    if (args.size() == 2 && !a.tune) a.prefix = args[1];
    return a;
}

std::string baseName(std::string_view prefix) {
    std::string p = survey::upperAscii(prefix.substr(0, kMaxPrefix));
    if (p.size() == 1) p += ':';
    std::string base = p + "SNAPSHOT.";
    if (base.size() > kMaxBaseName) base.resize(kMaxBaseName);
    return base;
}

std::string numberText(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

std::string screenFile(std::string_view screen) {
    std::string out;
    std::string row23, row24;
    for (int r = 0; r < kRows; ++r) {
        std::string_view row = screen.substr(static_cast<std::size_t>(r) * kCols, kCols);
        std::size_t end = row.find_last_not_of(' ');
        row = end == std::string_view::npos ? std::string_view() : row.substr(0, end + 1);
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
    FarPtr p = m.memory.vector(kCountVector);
    std::uint32_t first = linear(p.segment, p.offset);
    std::uint32_t last = first + 1;  // a word
    Services dos(m);
    bool broken = false;
    std::vector<std::uint16_t> blocks = dos.chain(&broken);
    if (broken) return false;
    for (std::uint16_t seg : blocks) {
        ControlBlock b(m.memory, seg);
        std::uint32_t lo = static_cast<std::uint32_t>(b.dataSegment()) << 4;
        std::uint32_t hi = lo + (static_cast<std::uint32_t>(b.size()) << 4);
        if (first >= lo && last < hi) return b.owner() != kFreeOwner && b.owner() != kSystemOwner;
    }
    return false;
}

int snapsaveOn(platform::Console& con, const Arguments& a, Machine& m, bool& machineChanged) {
    machineChanged = false;
    Memory& mem = m.memory;
    const FarPtr countAt = mem.vector(kCountVector);
    const FarPtr buffer = mem.vector(kBufferVector);
    const std::string base = baseName(a.prefix);

    con.clearScreen();
    con.writeLine("Now writing Screen Files");
    con.writeLine("~~~~~~~~~~~~~~~~~~~~~~~~");
    con.writeLine();
    if (a.tune) survey::playOpeningTune(con);

    auto count = static_cast<std::int16_t>(mem.readWord(countAt.segment, countAt.offset));
    if (count == 0) {
        con.writeLine("No screens were found");
        con.writeLine();
        return 0;
    }
    if (count < 1 || count > kMaxScreens) {
        con.writeLine(" The SNAP program hasn't been installed.");
        con.writeLine();
        // Only a resident capture program's count is set afresh: without one
        // the vector points at memory that belongs to someone else.
        if (countBelongsToProgram(m)) {
            mem.writeWord(countAt.segment, countAt.offset, 0);
            machineChanged = true;
        }
        return 0;
    }

    for (int k = 1; k <= count; ++k) {
        const std::string name = base + numberText(k);
        std::string screen = mem.readBytes(buffer, static_cast<std::uint32_t>(k - 1) * kScreenBytes, kScreenBytes);
        auto path = platform::pathForCreating(name);
        platform::ReplacingFile file;
        int error = platform::doserr::kInvalidDrive;  // no path: a drive the system does not have
        if (path && file.create(*path)) {
            file.write(screenFile(screen));
            if (file.commit()) error = 0;
            else error = file.error();
        } else if (path) {
            error = file.error();
        }
        if (error != 0) {
            con.writeLine();
            con.writeLine("I/O error " + std::to_string(error) + ": " + name + " could not be written.");
            return 1;
        }
        con.write(name + " now written " + std::string(26, '\b'));
    }
    con.writeLine();
    if (a.tune) survey::playOpeningTune(con);
    con.writeLine();
    mem.setVector(kPrintScreenVector, mem.vector(kOldPrintScreenVector));
    machineChanged = true;
    return 0;
}

int runSnapsave(platform::Console& con, const std::vector<std::string>& args) {
    MachineFile file;
    MachineStatus st = file.open();
    if (st != MachineStatus::Ok) {
        con.writeLine(describe(st, file.path()));
        return 1;
    }
    bool changed = false;
    int status = snapsaveOn(con, parseArguments(args), file.machine(), changed);
    if (changed) {
        st = file.save();
        if (st != MachineStatus::Ok) {
            con.writeLine(describe(st, file.path()));
            return 1;
        }
    }
    return status;
}

}  // namespace snapsave
