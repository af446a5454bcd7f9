/*
 * Builds and changes a simulated DOS machine entirely through its memory image: block chain,
 * vector table, program prefixes and expanded memory state. freshMachine lays the chain out by
 * hand, and the later operations go through Services on the machine they are given. loadResident
 * is the common path for programs that stay: setMark and installCapture load through it first,
 * then write their own data into the block it returns. Failures come back as a message in the
 * result, with the segment or handle left at 0.
 */
#include "dosmachine/setup.h"

namespace dosmachine {

using namespace platform::dos;

namespace {

// Block sizes count 16-byte paragraphs and leave out the one-paragraph header before each block,
// so 0080h is 2048 bytes of data.
constexpr std::uint16_t kSystemParagraphs = 0x0080;
constexpr std::uint16_t kShellParagraphs = 0x00C0;
// The expanded memory driver inside the system's block: its device header
// carries the name at offset 0Ah, where programs that look at vector 67h
// expect it.
constexpr std::uint16_t kEmmSegment = kFirstBlock + 1;
// Offsets from the capture program's prefix segment: the handler starts right behind the 256-byte
// prefix, the count follows at 0120h, and the buffer starts 20h paragraphs in, at 0200h.
constexpr std::uint16_t kCaptureHandlerAt = 0x0100;
constexpr std::uint16_t kCaptureCountAt = 0x0120;
constexpr std::uint16_t kCaptureBufferParagraph = 0x20;

std::string memoryError(int code) {
    switch (code) {
    case memerr::kBlocksDestroyed: return "The memory control block chain is broken.";
    case memerr::kNotEnoughMemory: return "Not enough free memory.";
    default: return "Memory error " + std::to_string(code) + ".";
    }
}

}  // namespace

Machine freshMachine(bool withEms, std::uint16_t emsPages) {
    Machine m;
    Memory& mem = m.memory;
    // Vectors: BIOS services and hardware interrupts, the kernel's, the
    // shell's terminate, break and error handlers; the user vectors are empty.
    for (int v = 0; v < 0x20; ++v) mem.setVector(v, {static_cast<std::uint16_t>(0xFF53 - 4 * (0x1F - v)), 0xF000});
    // These entries replace some of the addresses the loop above has just given to vectors 00h to
    // 1Fh, so they must come after it.
    const std::pair<int, FarPtr> bios[] = {
        {vec::kPrintScreen, kBiosPrintScreen}, {0x08, {0xFEA5, 0xF000}}, {0x09, {0xE987, 0xF000}}, {0x10, {0xF065, 0xF000}},
        {0x13, {0xEC59, 0xF000}}, {0x16, {0xE82E, 0xF000}}, {0x1A, {0xFE6E, 0xF000}}};
    for (auto [v, p] : bios) mem.setVector(v, p);
    // Vector 21h, for example, gets 0070:0408. The entries for 22h to 24h are only provisional, as
    // the shell's handlers replace them further down.
    for (int v = 0x20; v < 0x30; ++v) mem.setVector(v, {static_cast<std::uint16_t>(0x0400 + 8 * (v - 0x20)), kKernelSegment});
    for (int v = 0x70; v < 0x78; ++v) mem.setVector(v, {static_cast<std::uint16_t>(0xFE00 + 8 * (v - 0x70)), 0xF000});

    m.listOfLists = {0x0026, 0x00B0};
    // DOS keeps the segment of the first memory block in the word just before the list of lists,
    // here at 00B0:0024; a walk of the chain starts from it.
    mem.writeWord(m.listOfLists.segment, static_cast<std::uint16_t>(m.listOfLists.offset - 2), kFirstBlock);

    ControlBlock sys(mem, kFirstBlock);
    sys.setKind('M');
    sys.setOwner(kSystemOwner);
    sys.setSize(kSystemParagraphs);
    sys.setName("SD");

    // Each header lies directly behind the data of the block before it: 0100h + 80h + 1 = 0181h
    // for the shell's header, so its prefix is at 0182h.
    std::uint16_t shellMcb = static_cast<std::uint16_t>(kFirstBlock + kSystemParagraphs + 1);
    std::uint16_t shell = static_cast<std::uint16_t>(shellMcb + 1);
    ControlBlock prog(mem, shellMcb);
    prog.setKind('M');
    prog.setOwner(shell);
    prog.setSize(kShellParagraphs);
    prog.setName("COMMAND");
    // No extra 1 here, because shell is already the data segment: 0182h + C0h = 0242h is the next
    // header.
    std::uint16_t envMcb = static_cast<std::uint16_t>(shell + kShellParagraphs);
    ControlBlock env(mem, envMcb);
    env.setKind('M');
    env.setOwner(shell);
    env.setSize(Machine::kEnvironmentParagraphs);
    std::uint16_t freeMcb = static_cast<std::uint16_t>(envMcb + Machine::kEnvironmentParagraphs + 1);
    ControlBlock rest(mem, freeMcb);
    rest.setKind('Z');
    rest.setOwner(kFreeOwner);
    // The last block, marked 'Z', takes what is left, so that its header plus size ends exactly at
    // A000h.
    rest.setSize(static_cast<std::uint16_t>(kConventionalTop - freeMcb - 1));

    // The shell's prefix: its own parent, its handlers in 22h to 24h.
    mem.writeBytes(shell, 0, "\xCD\x20");
    mem.writeWord(shell, 2, kConventionalTop);
    mem.setVector(vec::kTerminate, {0x0150, shell});
    mem.setVector(vec::kBreak, {0x0160, shell});
    mem.setVector(vec::kCriticalError, {0x0170, shell});
    // The prefix keeps copies of vectors 22h to 24h, read back from the table, so the three
    // setVector calls above have to run first.
    mem.writeFar(shell, psp::kTerminateAddress, mem.vector(vec::kTerminate));
    mem.writeFar(shell, psp::kBreakAddress, mem.vector(vec::kBreak));
    mem.writeFar(shell, psp::kErrorAddress, mem.vector(vec::kCriticalError));
    mem.writeWord(shell, psp::kParent, shell);
    mem.writeWord(shell, psp::kEnvironment, env.dataSegment());
    mem.writeBytes(shell, psp::kCommandTail, std::string("\0\r", 2));
    // The explicit length keeps the zeros between the strings, where a plain conversion would stop
    // at the first. An empty string, that is a second zero, ends the environment.
    std::string envText("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0PROMPT=$P$G\0\0", 46);
    mem.writeBytes(env.dataSegment(), 0, envText);
    m.shellPsp = shell;

    // Programs find the driver in two ways, by opening its device name or by looking for that name
    // at offset 0Ah of vector 67h's segment. Both the name and the vector are therefore set,
    // inside the system's block.
    if (withEms) {
        m.ems.present = true;
        m.ems.totalPages = emsPages;
        mem.writeBytes(kEmmSegment, 0x0A, "EMMXXXX0");
        mem.setVector(vec::kExpandedMemory, {0x0040, kEmmSegment});
    }
    return m;
}

std::uint16_t shellPsp(const Machine& m) { return m.shellPsp; }

// Executes the program, checks that its block is large enough, hooks the vectors and then stays
// resident. Handlers are spaced 10h bytes apart from the end of the prefix: two hooks get offsets
// 0100h and 0110h.
Loaded loadResident(Machine& m, std::string_view name, std::uint32_t bytes, const std::vector<int>& hooks,
                    std::string_view tail) {
    Services dos(m);
    int err = 0;
    auto pspSeg = dos.exec(name, tail, err);
    if (!pspSeg) return {0, memoryError(err)};
    // Rounds up to whole paragraphs with the prefix included: 1000 bytes give (256 + 1000 + 15) /
    // 16 = 79.
    std::uint32_t paragraphs = (psp::kSize + bytes + 15) / 16;
    // A block's header is the paragraph just below its data segment.
    std::uint16_t have = ControlBlock(m.memory, static_cast<std::uint16_t>(*pspSeg - 1)).size();
    if (paragraphs > have || paragraphs > 0xFFFF) {
        // The program is already loaded at this point, so it has to be ended before the refusal is
        // reported.
        dos.terminate(*pspSeg);
        return {0, memoryError(memerr::kNotEnoughMemory)};
    }
    // Each hooked vector leads to a handler of the program's own; staying
    // resident then puts 22h to 24h back, whatever the program did to them.
    for (std::size_t i = 0; i < hooks.size(); ++i)
        m.memory.setVector(hooks[i], {static_cast<std::uint16_t>(psp::kSize + 0x10 * i), *pspSeg});
    dos.keep(*pspSeg, static_cast<std::uint16_t>(paragraphs));
    return {*pspSeg, {}};
}

Loaded setMark(Machine& m, std::string_view name) {
    std::string tail = name.empty() ? std::string() : " " + std::string(name);
    // The copy of the vectors is the table as the marker found it.
    std::string vectors = m.memory.readBytes(0, 0, mark::kVectorBytes);
    // The handles are collected before the marker is loaded, like the vectors. Without a driver or
    // without handles the list stays empty and the mark records a count of 0.
    std::vector<HandlePages> handles;
    Services dos(m);
    std::uint16_t count = 0;
    if (dos.openDevice("EMMXXXX0") == 0 && dos.emsHandleCount(count) == 0 && count > 0)
        dos.emsHandlePages(handles);
    // Room is reserved for the largest possible handle table, however few are in use. The prefix
    // is subtracted because loadResident adds it again.
    Loaded l = loadResident(m, "MARK", mark::kEmsTableAt + mark::kEmsEntryBytes * ExpandedMemory::kMaxHandles - psp::kSize,
                            {}, tail);
    if (!l) return l;
    Memory& mem = m.memory;
    mem.writeBytes(l.psp, psp::kSize, "\xE9\x00\x00");  // the jump over the data
    mem.writeBytes(l.psp, mark::kSignatureAt, mark::kSignature);
    mem.writeBytes(l.psp, mark::kVectorsAt, vectors);
    mem.writeWord(l.psp, mark::kEmsCountAt, static_cast<std::uint16_t>(handles.size()));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // Each entry is two words, the handle and then its page count.
        auto at = static_cast<std::uint16_t>(mark::kEmsTableAt + mark::kEmsEntryBytes * i);
        mem.writeWord(l.psp, at, handles[i].handle);
        mem.writeWord(l.psp, static_cast<std::uint16_t>(at + 2), handles[i].pages);
    }
    return l;
}

Handle allocateEms(Machine& m, std::uint16_t pages) {
    Services dos(m);
    if (dos.openDevice("EMMXXXX0") != 0) return {0, "No expanded memory manager is loaded."};
    std::uint16_t h = 0;
    int st = dos.emsAllocate(pages, h);
    switch (st) {
    case emserr::kOk: return {h, {}};
    case emserr::kZeroPages: return {0, "A handle needs at least one page."};
    case emserr::kNotEnoughPages: return {0, "Not enough free expanded memory pages."};
    case emserr::kNoMoreHandles: return {0, "No expanded memory handle is free."};
    default: return {0, "The expanded memory manager failed (status " + hex4(static_cast<std::uint16_t>(st)) + ")."};
    }
}

Loaded startBatch(Machine& m) {
    Services dos(m);
    int err = 0;
    // The block belongs to the shell itself, not to a new program; that is how endBatch recognises
    // it.
    auto seg = dos.allocate(0x0020, m.shellPsp, err);
    if (!seg) return {0, memoryError(err)};
    return {*seg, {}};
}

bool endBatch(Machine& m) {
    Services dos(m);
    Memory& mem = m.memory;
    std::uint16_t env = mem.readWord(m.shellPsp, psp::kEnvironment);
    bool any = false;
    // Frees each shell-owned block other than the shell's program and environment, so several
    // started batches end together. The result tells whether such a block was found.
    for (std::uint16_t seg : dos.chain()) {
        ControlBlock b(mem, seg);
        if (b.owner() == m.shellPsp && b.dataSegment() != m.shellPsp && b.dataSegment() != env) {
            dos.freeBlock(b.dataSegment());
            any = true;
        }
    }
    return any;
}

Loaded installCapture(Machine& m) {
    if (captureInstalled(m)) return {0, "The capture program is already installed."};
    // 20h paragraphs less the prefix leave 512 - 256 = 256 bytes for handler and count; the
    // screens come on top.
    std::uint32_t bytes = (kCaptureBufferParagraph * 16u - psp::kSize) + kCaptureScreens * capture::kScreenBytes;
    Loaded l = loadResident(m, "SNAP", bytes);
    if (!l) return l;
    Memory& mem = m.memory;
    FarPtr handler{kCaptureHandlerAt, l.psp};
    FarPtr count{kCaptureCountAt, l.psp};
    FarPtr buffer{0, static_cast<std::uint16_t>(l.psp + kCaptureBufferParagraph)};
    mem.writeBytes(l.psp, kCaptureHandlerAt, capture::kSignature);
    mem.writeFar(l.psp, kCaptureHandlerAt + capture::kCountPtr, count);
    mem.writeFar(l.psp, kCaptureHandlerAt + capture::kBufferPtr, buffer);
    mem.writeWord(l.psp, kCaptureHandlerAt + capture::kCapacity, kCaptureScreens);
    mem.writeWord(count.segment, count.offset, 0);
    // The old vector must be saved before 05h is replaced, or 38h would lead to the new handler
    // instead of the previous one.
    mem.setVector(vec::kOldPrintScreen, mem.vector(vec::kPrintScreen));
    mem.setVector(vec::kPrintScreen, handler);
    mem.setVector(vec::kCaptureCount, count);
    mem.setVector(vec::kCaptureBuffer, buffer);
    return l;
}

bool captureInstalled(const Machine& m) {
    FarPtr h = m.memory.vector(vec::kPrintScreen);
    // Only the present target of vector 05h is compared, so a program that hooks 05h later hides a
    // capture program beneath it.
    return m.memory.readBytes(h.segment, h.offset, capture::kSignature.size()) == capture::kSignature;
}

}  // namespace dosmachine
