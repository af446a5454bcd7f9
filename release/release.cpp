#include "release/release.h"

#include <algorithm>
#include <cstdio>

#include "platform/files/dosname.h"
#include "platform/machine/machine_file.h"

namespace release {

using namespace platform::dos;

namespace {

// Of the vector table the mark saved, RELEASE puts back vectors 00h-7Fh.
constexpr std::uint16_t kRestoredVectorBytes = 512;

constexpr const char* kCorrupted = "Corrupted allocation chain or program error....";
constexpr const char* kNoMark = "No matching marker found, or protected marker encountered.";

struct Entry {
    std::uint16_t segment;  // of the control block
    std::uint16_t owner;
    // Set in step 4 and acted on in step 6, so every choice is made before the first block is
    // freed.
    bool release = false;
};

enum class Walk { Ok, Corrupted, TooLong };

// The control block chain into the table.
Walk walkChain(Memory& mem, std::uint16_t first, std::vector<Entry>& table) {
    // Wider than a segment, so a sum past FFFFh is seen as corruption instead of wrapping to low
    // memory. Each round raises it, so the walk ends.
    std::uint32_t seg = first;
    for (;;) {
        if (seg > 0xFFFF) return Walk::Corrupted;
        ControlBlock b(mem, static_cast<std::uint16_t>(seg));
        char kind = b.kind();
        if (kind == 'M') {
            // The size leaves out the block's own header paragraph, hence the 1: a header at 0264h
            // with 92h paragraphs puts the next at 02F7h.
            std::uint32_t next = seg + b.size() + 1;
            bool followed = next <= 0xFFFF && ControlBlock(mem, static_cast<std::uint16_t>(next)).valid();
            if (followed) {
                // Never past the table's end: a longer chain is refused whole.
                if (table.size() == kMaxBlocks) return Walk::TooLong;
                table.push_back({static_cast<std::uint16_t>(seg), b.owner()});
                seg = next;
            } else {
                // Before the first entry is recorded, an 'M' without a valid successor may be a
                // stray byte, so the search moves up one paragraph. Later the walk goes to the bad
                // successor, and the next round judges it.
                seg = table.empty() ? seg + 1 : next;
            }
        } else if (kind == 'Z' && !table.empty()) {
            // The last block needs a table slot too, so the limit is checked here as well.
            if (table.size() == kMaxBlocks) return Walk::TooLong;
            table.push_back({static_cast<std::uint16_t>(seg), b.owner()});
            return Walk::Ok;
        } else {
            return Walk::Corrupted;
        }
    }
}

// The index of the mark block, or -1.
int findMark(const Memory& mem, const std::vector<Entry>& table, std::string_view name) {
    const std::string wanted = platform::upperAscii(name);
    // Goes from the top down, leaving out the final entry, so the highest matching mark wins. Of a
    // mark's blocks it meets the upper one first; the index returned is that one's.
    for (int i = static_cast<int>(table.size()) - 2; i >= 0; --i) {
        std::uint16_t owner = table[static_cast<std::size_t>(i)].owner;
        const std::optional<std::string> found = markName(mem, owner);
        if (!found) continue;
        bool isProtected = !found->empty() && found->front() == '!';
        if (wanted.empty()) return isProtected ? -1 : i;
        // Compared before the protection check, so a protected mark can be released by its full
        // name. With A below !KEEP, "!keep" matches, while "a" stops at !KEEP and gives -1.
        if (platform::upperAscii(*found) == wanted) return i;
        if (isProtected) return -1;
    }
    return -1;
}

// The expanded-memory handles allocated since the mark.
bool releaseExpanded(Services& dos, std::uint16_t markSeg, Outcome& out) {
    // Without a manager there is nothing to free, which counts as success.
    if (dos.openDevice("EMMXXXX0") != 0) return true;
    std::uint16_t count = 0;
    if (dos.emsHandleCount(count) != 0) {
        out.lines.push_back("EMS device not responding");
        count = 0;
    }
    if (count > kMaxHandles) {
        out.lines.push_back("EMS process count exceeds capacity of RELEASE");
        // True although no handle was freed: conventional memory is already released, and the
        // caller still prints its report.
        return true;
    }
    if (count == 0) return true;
    const Memory& mem = dos.memory();
    // Read as signed: FFFFh becomes -1, which min lets through, and kept stays empty just as for a
    // count of 0.
    auto savedCount = static_cast<std::int16_t>(mem.readWord(markSeg, mark::kEmsCountAt));
    // No manager hands out more handles than this, whatever the word says.
    int saved = std::min<int>(savedCount, ExpandedMemory::kMaxHandles);
    std::vector<std::uint16_t> kept;
    for (int i = 0; i < saved; ++i)
        kept.push_back(mem.readWord(markSeg, static_cast<std::uint16_t>(mark::kEmsTableAt + mark::kEmsEntryBytes * i)));
    std::vector<HandlePages> current;
    if (dos.emsHandlePages(current) != 0) {
        out.lines.push_back("EMS device not responding");
        return true;
    }
    if (current.size() > kMaxHandles) current.resize(kMaxHandles);
    for (const HandlePages& h : current) {
        // A handle in the mark's saved table was in use before the mark and stays.
        if (saved > 0 && std::find(kept.begin(), kept.end(), h.handle) != kept.end()) continue;
        if (dos.emsDeallocate(h.handle) != 0) {
            out.lines.push_back("Program error or EMS device not responding");
            out.lines.push_back("EMS memory is now a mess... Please reboot");
            out.exitCode = 1;
            // Makes the caller return without the closing report; handles freed before this one
            // stay freed.
            return false;
        }
    }
    return true;
}

// Frees the blocks chosen for release; false (the machine past repair) when
// one cannot be.
bool freeChosen(Services& dos, const std::vector<Entry>& table, Outcome& out) {
    for (const Entry& e : table) {
        if (!e.release) continue;
        auto data = static_cast<std::uint16_t>(e.segment + 1);
        if (dos.freeBlock(data) != 0) {
            out.lines.push_back("Could not release block at segment " + hex4(data));
            out.lines.push_back("Memory is now a mess... Please reboot");
            out.exitCode = 1;
            return false;
        }
    }
    return true;
}

}  // namespace

Outcome releaseMark(Machine& m, std::uint16_t selfPsp, std::string_view name) {
    Outcome out;
    Services dos(m);
    Memory& mem = m.memory;
    out.lines.push_back("");

    std::vector<Entry> table;
    switch (walkChain(mem, dos.firstBlock(), table)) {
    case Walk::Ok: break;
    case Walk::Corrupted:
        out.lines.push_back(kCorrupted);
        out.exitCode = 1;
        return out;
    case Walk::TooLong:
        out.lines.push_back("More than " + std::to_string(kMaxBlocks) +
                            " memory blocks: too many for RELEASE, nothing was released.");
        out.exitCode = 1;
        return out;
    }

    int markIndex = findMark(mem, table, name);
    if (markIndex < 0) {
        out.lines.push_back(kNoMark);
        out.exitCode = 1;
        return out;
    }
    const auto mk = static_cast<std::size_t>(markIndex);
    const std::uint16_t markSeg = table[mk].owner;

    // What goes: below the mark, the mark's own blocks; from it on, all but
    // this program's and the shell's.
    const std::uint16_t shell = table.size() >= 2 ? table[1].owner : 0;
    bool heldBack = false;
    double heldBytes = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        Entry& e = table[i];
        if (i < mk) {
            e.release = e.owner == markSeg;
            continue;
        }
        e.release = e.owner != selfPsp && e.owner != shell;
        if (e.owner == shell) {
            out.lines.push_back("Memory space for TSRs installed prior to batch file");
            out.lines.push_back("will not be released until batch file completes.");
            out.lines.push_back("");
            heldBack = true;
            std::uint32_t paragraphs = 0;
            for (std::size_t j = 0; j < i; ++j)
                if (table[j].release) paragraphs += ControlBlock(mem, table[j].segment).size();
            heldBytes = 16.0 * paragraphs;
        }
    }

    // The vectors as the mark kept them. The whole run is one change of the machine, so no program
    // ever sees a half-restored vector table.
    out.changed = true;
    mem.writeBytes(0, 0, mem.readBytes(markSeg, mark::kVectorsAt, kRestoredVectorBytes));
    // As the old program did: the restored 22h and the offset of 23h go into
    // its own prefix, and the low byte of 22h's segment over its parent's.
    mem.writeBytes(selfPsp, psp::kTerminateAddress, mem.readBytes(0, Memory::vectorOffset(vec::kTerminate), 6));
    mem.writeByte(selfPsp, psp::kParent, mem.readByte(selfPsp, psp::kTerminateAddress + 2));

    if (!freeChosen(dos, table, out) || !releaseExpanded(dos, markSeg, out)) return out;

    std::string report = "RELEASE 1.9 - Memory released above last MARK ";
    if (!name.empty()) report += "(" + platform::upperAscii(name) + ")";
    out.lines.push_back(report);
    if (heldBack) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", heldBytes);
        out.lines.push_back(std::string(buf) + " bytes temporarily trapped until batch file completes");
        out.exitCode = 1;
    }
    return out;
}

int runRelease(platform::Console& con, const std::vector<std::string>& args) {
    MachineFile file;
    MachineStatus st = file.open();
    if (st != MachineStatus::Ok) {
        con.writeLine(describe(st, file.path()));
        return 1;
    }
    Machine& m = file.machine();
    Services dos(m);
    const std::string name = args.empty() ? std::string() : args[0];
    int err = 0;
    // Changes only the machine in memory, so the returns before save leave the file as it was.
    auto self = dos.exec("RELEASE", name.empty() ? std::string() : " " + name, err);
    if (!self) {
        // The old loader walked the same chain first.
        con.writeLine();
        con.writeLine(err == memerr::kBlocksDestroyed ? kCorrupted : "Program too big to fit in memory");
        return 1;
    }
    Outcome out = releaseMark(m, *self, name);
    // The report says what was done, so it waits for the machine's write:
    // when that fails, nothing was.
    if (out.changed) {
        // Comes before the save so that the program's own blocks are not written to the file as
        // still in use.
        dos.terminate(*self);
        st = file.save();
        if (st != MachineStatus::Ok) {
            con.writeLine();
            con.writeLine(describe(st, file.path()));
            return 1;
        }
    }
    // Refusals also print here, with changed false and nothing saved.
    for (const auto& line : out.lines) con.writeLine(line);
    return out.exitCode;
}

}  // namespace release
