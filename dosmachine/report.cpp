/*
 * Builds the machine listing as lines of text and leaves the printing to the caller. The chain of
 * memory blocks is walked once; each block becomes a row, with ownerName and detail working out
 * whose it is and what it holds, and the same list of blocks lets detail match interrupt vectors
 * to their owners. Totals, the capture program and expanded memory follow, the last part ending
 * early when there is no manager.
 */
#include "dosmachine/report.h"

#include <cstdio>

#include "common/format.h"
#include "dosmachine/setup.h"

namespace dosmachine {

using namespace platform::dos;

namespace {

// Only widens: text longer than w is returned whole and pushes the rest of its row to the right.
std::string pad(std::string s, std::size_t w) {
    if (s.size() < w) s.resize(w, ' ');
    return s;
}

std::string hex2(int v) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// The name of the program owning blocks: the name in its program block's
// control block.
std::string ownerName(Machine& m, std::uint16_t owner) {
    if (owner == kFreeOwner) return "";
    if (owner == kSystemOwner) return "system";
    Memory& mem = m.memory;
    // A program owns its own block, so the control block one paragraph below the owner's segment
    // must name that same owner. If it is damaged or names another, the name there means nothing
    // and "?" is shown.
    ControlBlock pb(mem, static_cast<std::uint16_t>(owner - 1));
    if (!pb.valid() || pb.owner() != owner) return "?";
    std::string n;
    for (char c : pb.name()) n += (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) ? c : '?';
    return n;
}

// What a block holds for its owner.
std::string detail(Machine& m, const ControlBlock& b, const std::vector<std::uint16_t>& blocks) {
    std::uint16_t owner = b.owner();
    if (owner == kFreeOwner) return "free";
    if (owner == kSystemOwner) return "system data";
    Memory& mem = m.memory;
    std::string what;
    // The block that starts at the owner's own segment is the program itself. This is tested
    // first, as only that row lists the vectors.
    if (b.dataSegment() == owner) {
        what = "program";
        // An empty name still means a mark; only a missing value means an ordinary program.
        if (auto name = markName(mem, owner)) what = name->empty() ? "mark" : "mark \"" + *name + "\"";
        // Vectors leading into any block of this owner.
        std::string vectors;
        for (int v = 0; v < 256; ++v) {
            // Compared as linear addresses, since different pairs can name one byte: 1234:0010 and
            // 1235:0000 are both 12350h.
            const std::uint32_t at = linear(mem.vector(v));
            for (std::uint16_t seg : blocks) {
                ControlBlock o(mem, seg);
                if (o.owner() == owner && o.holds(at)) {
                    vectors += " " + hex2(v);
                    // One matching block is enough, so each vector is listed once.
                    break;
                }
            }
        }
        if (!vectors.empty()) what += ", vectors" + vectors;
    } else if (b.dataSegment() == mem.readWord(owner, psp::kEnvironment)) {
        what = "environment";
    } else if (owner == m.shellPsp) {
        what = "batch file";
    } else {
        what = "data";
    }
    return what;
}

}  // namespace

std::vector<std::string> machineReport(const Machine& machine) {
    // The typed views work on a machine of their own; the copy is cheap.
    Machine m = machine;
    std::vector<std::string> out;
    Services dos(m);
    bool broken = false;
    std::vector<std::uint16_t> blocks = dos.chain(&broken);
    out.push_back("Block  Owner      Bytes  Name      Use");
    out.push_back("-----  -----  ---------  --------  ------------------------------------");
    std::uint32_t freeBytes = 0;
    for (std::uint16_t seg : blocks) {
        ControlBlock b(m.memory, seg);
        // Sizes are in paragraphs of 16 bytes: 256 paragraphs show as 4096 bytes.
        std::uint32_t bytes = static_cast<std::uint32_t>(b.size()) * 16;
        if (b.owner() == kFreeOwner) freeBytes += bytes;
        out.push_back(hex4(seg) + "   " + hex4(b.owner()) + "   " + common::integer(bytes, 9) + "  " +
                      pad(ownerName(m, b.owner()), 8) + "  " + detail(m, b, blocks));
    }
    if (broken) {
        // The walk stopped where the last good block points, or at the very first block if none
        // was good.
        std::uint16_t at = blocks.empty() ? dos.firstBlock() : ControlBlock(m.memory, blocks.back()).next();
        out.push_back("The chain is broken at " + hex4(at) + ": no 'M' or 'Z' there.");
    }
    out.push_back(std::to_string(blocks.size()) + " blocks, " + std::to_string(freeBytes) + " bytes free.");
    out.push_back("");

    if (captureInstalled(m)) {
        FarPtr c = m.memory.vector(vec::kCaptureCount);
        // The vector serves as a pointer to a counter in memory. The word is read as signed, so
        // FFFFh shows as -1.
        auto count = static_cast<std::int16_t>(m.memory.readWord(c.segment, c.offset));
        out.push_back("Screen capture installed: " + std::to_string(count) + " of " + std::to_string(kCaptureScreens) +
                      " screens held.");
    } else {
        out.push_back("Screen capture not installed.");
    }

    if (!m.ems.present) {
        out.push_back("No expanded memory manager.");
        return out;
    }
    std::string ems = "Expanded memory: " + std::to_string(m.ems.totalPages) + " pages of 16 KiB, " +
                      std::to_string(dos.emsFreePages()) + " free";
    if (m.ems.failing) ems += " (the manager is not responding)";
    out.push_back(ems + ".");
    int shown = 0;
    std::string line;
    for (std::size_t h = 0; h < m.ems.handles.size(); ++h) {
        // The index is the handle's number, so empty slots are skipped without renumbering the
        // rest.
        if (!m.ems.handles[h]) continue;
        std::string item = "  handle " + common::integer(static_cast<long long>(h), 3) + ": " +
                           common::integer(*m.ems.handles[h], 4) + " pages";
        line += pad(item, 26);
        // Three handles fill a row. With four in use, the fourth stays in line and is written
        // after the loop.
        if (++shown % 3 == 0) {
            out.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) out.push_back(line);
    if (shown == 0) out.push_back("  no handles in use");
    return out;
}

}  // namespace dosmachine
