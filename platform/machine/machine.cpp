/*
 * Simulates a real-mode memory and the system services that work on it: allocating blocks, loading
 * and ending programs, handing out expanded memory and capturing the screen. Apart from the
 * expanded memory tables and a few settings, the state is in the simulated bytes themselves, so
 * the block chain is walked afresh from its first block for each allocation. exec takes two blocks
 * through allocate and saves the exit vectors in the new prefix; keep and terminate later put them
 * back from there. Failures come back as numeric codes or as an empty optional with the code set
 * beside it.
 */
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>

#include "platform/files/dosname.h"

namespace platform::dos {

// The low byte comes first: bytes 34h 12h read as 1234h. The second offset wraps within the
// segment, so a word at offset FFFFh takes its high byte from offset 0.
std::uint16_t Memory::readWord(std::uint16_t seg, std::uint16_t off) const {
    return static_cast<std::uint16_t>(readByte(seg, off) | (readByte(seg, static_cast<std::uint16_t>(off + 1)) << 8));
}

FarPtr Memory::readFar(std::uint16_t seg, std::uint16_t off) const {
    return {readWord(seg, off), readWord(seg, static_cast<std::uint16_t>(off + 2))};
}

void Memory::writeWord(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
    writeByte(seg, off, static_cast<std::uint8_t>(v & 0xFF));
    writeByte(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(v >> 8));
}

void Memory::writeFar(std::uint16_t seg, std::uint16_t off, FarPtr p) {
    writeWord(seg, off, p.offset);
    writeWord(seg, static_cast<std::uint16_t>(off + 2), p.segment);
}

// Runs on through linear memory instead of wrapping at the segment's end as readWord does. From
// 1000:FFFF the second byte is at linear 20000h, where readWord would take the one at 10000h.
std::string Memory::readBytes(std::uint16_t seg, std::uint16_t off, std::size_t n) const {
    std::string out(n, '\0');
    std::uint32_t at = linear(seg, off);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(bytes_[(at + i) & 0xFFFFF]);
    return out;
}

void Memory::writeBytes(std::uint16_t seg, std::uint16_t off, std::string_view bytes) {
    std::uint32_t at = linear(seg, off);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes_[(at + i) & 0xFFFFF] = static_cast<std::uint8_t>(bytes[i]);
}

namespace {
// A linear address as the segment:offset pair with the smallest offset.
FarPtr normalised(FarPtr base, std::uint32_t distance) {
    // For 1234:0010 and a distance of 25h the linear address is 12375h, which gives 1237:0005. The
    // sum is made in 32 bits, so a distance beyond 64 KiB is not cut.
    std::uint32_t at = (linear(base.segment, base.offset) + distance) & 0xFFFFF;
    return {static_cast<std::uint16_t>(at & 0xF), static_cast<std::uint16_t>(at >> 4)};
}

// Cuts b down to paragraphs; what is left after it becomes a free block.
void split(Memory& mem, ControlBlock& b, std::uint16_t paragraphs) {
    // b must be larger than paragraphs, or the size of the rest would wrap below zero. One
    // paragraph goes to the new control block: 100 cut to 40 leaves 59 free. The rest takes over
    // b's kind and size before b is changed, so a final 'Z' moves on to it.
    ControlBlock rest(mem, static_cast<std::uint16_t>(b.segment() + paragraphs + 1));
    rest.setKind(b.kind());
    rest.setOwner(kFreeOwner);
    rest.setSize(static_cast<std::uint16_t>(b.size() - paragraphs - 1));
    rest.setName("");
    b.setKind('M');
    b.setSize(paragraphs);
}
}  // namespace

std::string Memory::readBytes(FarPtr base, std::uint32_t distance, std::size_t n) const {
    FarPtr p = normalised(base, distance);
    return readBytes(p.segment, p.offset, n);
}

void Memory::writeBytes(FarPtr base, std::uint32_t distance, std::string_view bytes) {
    FarPtr p = normalised(base, distance);
    writeBytes(p.segment, p.offset, bytes);
}

std::string ControlBlock::name() const {
    std::string n = mem_->readBytes(seg_, 8, 8);
    // A name of eight characters fills its field and has no zero to stop at.
    auto end = n.find('\0');
    if (end != std::string::npos) n.resize(end);
    return n;
}

void ControlBlock::setName(std::string_view name) {
    std::string n(name.substr(0, 8));
    // The zeros wipe what a longer earlier name left in the field.
    n.resize(8, '\0');
    mem_->writeBytes(seg_, 8, n);
}

// ---- services ----

std::uint16_t Services::firstBlock() const {
    // With the default pointer 00B0:0026 this is the word at 00B0:0024.
    return m_.memory.readWord(m_.listOfLists.segment, static_cast<std::uint16_t>(m_.listOfLists.offset - 2));
}

std::vector<std::uint16_t> Services::chain(bool* broken) const {
    std::vector<std::uint16_t> out;
    std::uint16_t seg = firstBlock();
    // A chain cannot hold more blocks than there are paragraphs; the bound
    // keeps a looping chain from running for ever.
    for (std::uint32_t n = 0; n < 0x10000; ++n) {
        ControlBlock b(m_.memory, seg);
        if (!b.valid()) break;
        out.push_back(seg);
        if (b.kind() == 'Z') {
            if (broken) *broken = false;
            return out;
        }
        // Added in 32 bits so that a step past the last segment is noticed: a block at F000h of
        // 1000h paragraphs leads to 10001h, which counts as broken instead of wrapping to 0001h.
        std::uint32_t next = static_cast<std::uint32_t>(seg) + b.size() + 1;
        if (next > 0xFFFF) break;
        seg = static_cast<std::uint16_t>(next);
    }
    if (broken) *broken = true;
    return out;
}

std::optional<std::uint16_t> Services::allocate(std::uint16_t paragraphs, std::uint16_t owner, int& error,
                                                bool largest) {
    bool broken = false;
    std::vector<std::uint16_t> blocks = chain(&broken);
    if (broken) {
        error = memerr::kBlocksDestroyed;
        return std::nullopt;
    }
    // Join runs of free blocks first, as the old allocator did while it searched.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ControlBlock b(m_.memory, blocks[i]);
        if (b.owner() != kFreeOwner) continue;
        while (i + 1 < blocks.size()) {
            ControlBlock n(m_.memory, blocks[i + 1]);
            if (n.owner() != kFreeOwner) break;
            // The swallowed control block adds its own paragraph: free blocks of 10 and 20 become
            // one of 31. Taking the neighbour's kind keeps the end mark when that one was last.
            // The joins stay in memory even if no block is large enough afterwards.
            b.setSize(static_cast<std::uint16_t>(b.size() + n.size() + 1));
            b.setKind(n.kind());
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    std::optional<std::uint16_t> pick;
    for (std::uint16_t seg : blocks) {
        ControlBlock b(m_.memory, seg);
        if (b.owner() != kFreeOwner || b.size() < paragraphs) continue;
        if (!largest) {
            pick = seg;
            break;
        }
        // Here paragraphs is just a minimum; among blocks of equal size the first one stays
        // picked.
        if (!pick || b.size() > ControlBlock(m_.memory, *pick).size()) pick = seg;
    }
    if (!pick) {
        error = memerr::kNotEnoughMemory;
        return std::nullopt;
    }
    ControlBlock b(m_.memory, *pick);
    // Asking for the block's whole size keeps it from being split below.
    if (largest) paragraphs = b.size();
    if (b.size() > paragraphs) split(m_.memory, b, paragraphs);
    b.setOwner(owner);
    b.setName("");
    error = 0;
    return b.dataSegment();
}

// Changes nothing but the owner; free neighbours stay separate until the next allocate joins them.
int Services::freeBlock(std::uint16_t dataSegment) {
    ControlBlock b(m_.memory, static_cast<std::uint16_t>(dataSegment - 1));
    if (!b.valid()) return memerr::kInvalidBlock;
    if (std::find(m_.refusedFrees.begin(), m_.refusedFrees.end(), b.segment()) != m_.refusedFrees.end())
        return memerr::kInvalidBlock;
    b.setOwner(kFreeOwner);
    return 0;
}

// Measures the blocks as they stand, without joining: free neighbours of 10 and 20 count as 20,
// though allocate could make 31 of them.
std::uint16_t Services::largestFree() const {
    bool broken = false;
    std::uint16_t best = 0;
    for (std::uint16_t seg : chain(&broken)) {
        ControlBlock b(m_.memory, seg);
        if (b.owner() == kFreeOwner) best = std::max(best, b.size());
    }
    return broken ? 0 : best;
}

namespace {
// What the loader copies in after the prefix: the program's code.
constexpr std::size_t kImageBytes = 0x800;
}  // namespace

std::optional<std::uint16_t> Services::exec(std::string_view name, std::string_view tail, int& error) {
    Memory& mem = m_.memory;
    // The system owns both blocks at first, because the program's segment, which is to be their
    // owner, is known only after the second allocation.
    auto env = allocate(Machine::kEnvironmentParagraphs, kSystemOwner, error);
    if (!env) return std::nullopt;
    // The least size is (100h + 800h) / 16 = 144 paragraphs; the program gets the whole of the
    // largest free block.
    auto prog = allocate(static_cast<std::uint16_t>((psp::kSize + kImageBytes) / 16), kSystemOwner, error, true);
    if (!prog) {
        // Gives the environment back, so that a failed load does not keep it; error still holds
        // the code from allocate.
        freeBlock(*env);
        return std::nullopt;
    }
    std::uint16_t pspSeg = *prog;
    // terminate finds a program's blocks by owner, so the environment must carry the prefix's
    // segment to be freed with it.
    ControlBlock(mem, static_cast<std::uint16_t>(*env - 1)).setOwner(pspSeg);
    ControlBlock pb(mem, static_cast<std::uint16_t>(pspSeg - 1));
    pb.setOwner(pspSeg);
    const std::string upper = upperAscii(name.substr(0, 8));
    pb.setName(upper);
    // The environment is the shell's, followed by the program's own path.
    std::uint16_t shellEnv = m_.shellPsp ? mem.readWord(m_.shellPsp, psp::kEnvironment) : 0;
    std::string envText = shellEnv ? mem.readBytes(shellEnv, 0, 16 * Machine::kEnvironmentParagraphs) : std::string(2, '\0');
    // Two zero bytes end the environment's strings, and both are kept. When the copied 256 bytes
    // hold no such pair, an empty environment is used instead.
    std::size_t end = envText.find(std::string_view("\0\0", 2));
    envText = end == std::string::npos ? std::string(2, '\0') : envText.substr(0, end + 2);
    envText += std::string("\x01\0", 2) + "C:\\" + upper + ".COM" + '\0';
    // Pads or cuts the text to the 256 bytes of the block, so that the write cannot reach the next
    // control block.
    envText.resize(16 * Machine::kEnvironmentParagraphs, '\0');
    mem.writeBytes(*env, 0, envText);
    // The prefix and the program's image replace whatever the memory held
    // before (a program that was there, its signatures too).
    mem.writeBytes(pspSeg, 0, std::string(psp::kSize + kImageBytes, '\0'));
    // These two bytes are the instruction INT 20h, which ends a program that jumps to the start of
    // its prefix.
    mem.writeBytes(pspSeg, 0, "\xCD\x20");
    // The first segment past the program's memory: a prefix at 2000h in a block of 500h paragraphs
    // gives 2500h. keep lowers it when it cuts the block.
    mem.writeWord(pspSeg, 2, static_cast<std::uint16_t>(pspSeg + pb.size()));
    mem.writeFar(pspSeg, psp::kTerminateAddress, mem.vector(vec::kTerminate));
    mem.writeFar(pspSeg, psp::kBreakAddress, mem.vector(vec::kBreak));
    mem.writeFar(pspSeg, psp::kErrorAddress, mem.vector(vec::kCriticalError));
    // Without a shell the program becomes its own parent.
    mem.writeWord(pspSeg, psp::kParent, m_.shellPsp ? m_.shellPsp : pspSeg);
    mem.writeWord(pspSeg, psp::kEnvironment, *env);
    // The length byte, 126 characters and the closing CR exactly fill the 128 bytes from 80h to
    // the prefix's end. The length does not count the CR.
    std::string t(tail.substr(0, 126));
    mem.writeByte(pspSeg, psp::kCommandTail, static_cast<std::uint8_t>(t.size()));
    mem.writeBytes(pspSeg, psp::kCommandTail + 1, t + '\r');
    error = 0;
    return pspSeg;
}

// Both refusals come before the first change, so a failed call leaves the block and the vectors as
// they were. Of a block of 100 paragraphs, keeping 98 frees one, while keeping 99 leaves the block
// whole.
int Services::keep(std::uint16_t pspSeg, std::uint16_t paragraphs) {
    ControlBlock b(m_.memory, static_cast<std::uint16_t>(pspSeg - 1));
    if (!b.valid() || b.owner() != pspSeg) return memerr::kInvalidBlock;
    if (paragraphs > b.size()) return memerr::kNotEnoughMemory;
    // A resident program never keeps these: they lead back to its parent.
    restoreExitVectors(pspSeg);
    if (paragraphs + 1 >= b.size()) return 0;  // no room for another control block
    split(m_.memory, b, paragraphs);
    m_.memory.writeWord(pspSeg, 2, static_cast<std::uint16_t>(pspSeg + paragraphs));
    return 0;
}

// Frees the environment along with the program, as exec gave both the same owner. On a broken
// chain the blocks before the break are still freed.
void Services::terminate(std::uint16_t pspSeg) {
    for (std::uint16_t seg : chain()) {
        ControlBlock b(m_.memory, seg);
        if (b.owner() == pspSeg) b.setOwner(kFreeOwner);
    }
    // Freeing changed just the control blocks, so the saved vectors can still be read from the
    // prefix.
    restoreExitVectors(pspSeg);
}

void Services::restoreExitVectors(std::uint16_t pspSeg) {
    Memory& mem = m_.memory;
    mem.setVector(vec::kTerminate, mem.readFar(pspSeg, psp::kTerminateAddress));
    mem.setVector(vec::kBreak, mem.readFar(pspSeg, psp::kBreakAddress));
    mem.setVector(vec::kCriticalError, mem.readFar(pspSeg, psp::kErrorAddress));
}

int Services::openDevice(std::string_view name) const {
    if (upperAscii(name) == "EMMXXXX0" && m_.ems.present) return 0;
    return 2;
}

int Services::emsHandleCount(std::uint16_t& count) const {
    if (m_.ems.failing) return emserr::kSoftwareFailure;
    count = static_cast<std::uint16_t>(
        std::count_if(m_.ems.handles.begin(), m_.ems.handles.end(), [](const auto& h) { return h.has_value(); }));
    return 0;
}

int Services::emsHandlePages(std::vector<HandlePages>& table) const {
    if (m_.ems.failing) return emserr::kSoftwareFailure;
    // Cleared after the failure check, so a failing manager leaves the caller's table alone.
    // Entries come in rising handle order.
    table.clear();
    for (std::size_t h = 0; h < m_.ems.handles.size(); ++h)
        if (m_.ems.handles[h]) table.push_back({static_cast<std::uint16_t>(h), *m_.ems.handles[h]});
    return 0;
}

std::uint16_t Services::emsFreePages() const {
    unsigned used = 0;
    for (const auto& h : m_.ems.handles)
        if (h) used += *h;
    // Stops at zero when the handles hold more than the total: 20 pages used of 16 give 0, not a
    // wrapped number.
    return static_cast<std::uint16_t>(m_.ems.totalPages > used ? m_.ems.totalPages - used : 0);
}

// The lowest unused number is taken, so a deallocated handle is soon given out again. handle is
// set on success alone.
int Services::emsAllocate(std::uint16_t pages, std::uint16_t& handle) {
    if (m_.ems.failing) return emserr::kSoftwareFailure;
    if (pages == 0) return emserr::kZeroPages;
    if (pages > emsFreePages()) return emserr::kNotEnoughPages;
    // Handle 0 belongs to the operating system; programs get 1 and up.
    for (std::size_t h = 1; h < m_.ems.handles.size(); ++h) {
        if (!m_.ems.handles[h]) {
            m_.ems.handles[h] = pages;
            handle = static_cast<std::uint16_t>(h);
            return 0;
        }
    }
    return emserr::kNoMoreHandles;
}

int Services::emsDeallocate(std::uint16_t handle) {
    if (m_.ems.failing) return emserr::kSoftwareFailure;
    if (handle >= m_.ems.handles.size() || !m_.ems.handles[handle]) return emserr::kInvalidHandle;
    if (m_.ems.savedMap[handle]) return emserr::kMapSaved;
    m_.ems.handles[handle].reset();
    return 0;
}

// From here on emsDeallocate answers kMapSaved for this handle.
int Services::emsSavePageMap(std::uint16_t handle) {
    if (m_.ems.failing) return emserr::kSoftwareFailure;
    if (handle >= m_.ems.handles.size() || !m_.ems.handles[handle]) return emserr::kInvalidHandle;
    m_.ems.savedMap[handle] = true;
    return 0;
}

// A marker with a blank tail gives an empty name, which differs from nullopt.
std::optional<std::string> markName(const Memory& mem, std::uint16_t pspSeg) {
    if (mem.readBytes(pspSeg, mark::kSignatureAt, mark::kSignature.size()) != mark::kSignature) return std::nullopt;
    // The text starts at 81h, so 127 bytes reach just to the end of the prefix, whatever the
    // length byte says.
    std::size_t len = std::min<std::size_t>(mem.readByte(pspSeg, psp::kCommandTail), 127);
    std::string tail = mem.readBytes(pspSeg, psp::kCommandTail + 1, len);
    std::size_t start = tail.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : tail.substr(start);
}

std::string hex4(std::uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

// ---- print screen ----

PrintScreenResult printScreen(Machine& m, std::string_view screenChars) {
    Memory& mem = m.memory;
    FarPtr handler = mem.vector(vec::kPrintScreen);
    if (mem.readBytes(handler.segment, handler.offset, capture::kSignature.size()) != capture::kSignature)
        return PrintScreenResult::NoCapture;
    FarPtr countAt = mem.readFar(handler.segment, static_cast<std::uint16_t>(handler.offset + capture::kCountPtr));
    FarPtr buffer = mem.readFar(handler.segment, static_cast<std::uint16_t>(handler.offset + capture::kBufferPtr));
    // Read as signed, so a capacity word of 8000h or more is negative and ends as BufferFull.
    auto capacity = static_cast<std::int16_t>(
        mem.readWord(handler.segment, static_cast<std::uint16_t>(handler.offset + capture::kCapacity)));
    auto count = static_cast<std::int16_t>(mem.readWord(countAt.segment, countAt.offset));
    // A count the handler does not recognise starts its buffer afresh.
    if (count < 0 || count > capacity) count = 0;
    if (count >= capacity) return PrintScreenResult::BufferFull;
    std::string chars(screenChars.substr(0, capture::kScreenBytes));
    // Blanks fill a short screen, so that nothing of an earlier capture shows through in its slot.
    chars.resize(capture::kScreenBytes, ' ');
    // Screen 33 starts 66,000 bytes in, past what a 16-bit offset can hold, hence the write by
    // distance.
    mem.writeBytes(buffer, static_cast<std::uint32_t>(count) * capture::kScreenBytes, chars);
    mem.writeWord(countAt.segment, countAt.offset, static_cast<std::uint16_t>(count + 1));
    return PrintScreenResult::Captured;
}

}  // namespace platform::dos
