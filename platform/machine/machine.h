// The simulated real-mode machine of the memory utilities: 1 MiB of memory
// addressed by segment and offset (interrupt vectors at 0000:0000, the
// memory control block chain, programs' segment prefixes), the expanded
// memory manager's handles, and the few operating system services the
// utilities call, each with the error results the old services gave.
// The machine lives in one file shared by every program (see MachineFile).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// A real-mode address as the old programs held it: offset, then segment.
struct FarPtr {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
    bool operator==(const FarPtr&) const = default;
};

// 20-bit linear address; like the old machine with the A20 line off, the
// addresses wrap at 1 MiB, so no segment:offset pair reaches outside memory.
inline std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((static_cast<std::uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}
inline std::uint32_t linear(FarPtr p) { return linear(p.segment, p.offset); }

class Memory {
public:
    static constexpr std::uint32_t kSize = 0x100000;

    Memory() : bytes_(kSize, 0) {}

    std::uint8_t readByte(std::uint16_t seg, std::uint16_t off) const { return bytes_[linear(seg, off)]; }
    std::uint16_t readWord(std::uint16_t seg, std::uint16_t off) const;
    FarPtr readFar(std::uint16_t seg, std::uint16_t off) const;
    void writeByte(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { bytes_[linear(seg, off)] = v; }
    void writeWord(std::uint16_t seg, std::uint16_t off, std::uint16_t v);
    void writeFar(std::uint16_t seg, std::uint16_t off, FarPtr p);
    // n bytes starting at seg:off (wrapping at 1 MiB).
    std::string readBytes(std::uint16_t seg, std::uint16_t off, std::size_t n) const;
    void writeBytes(std::uint16_t seg, std::uint16_t off, std::string_view bytes);
    // The same at a byte distance from a far pointer, for buffers that reach
    // past one segment's 64 KiB.
    std::string readBytes(FarPtr base, std::uint32_t distance, std::size_t n) const;
    void writeBytes(FarPtr base, std::uint32_t distance, std::string_view bytes);

    // The interrupt vector table: 256 far pointers at 0000:0000.
    static constexpr std::uint16_t vectorOffset(int n) { return static_cast<std::uint16_t>(4 * (n & 0xFF)); }
    FarPtr vector(int n) const { return readFar(0, vectorOffset(n)); }
    void setVector(int n, FarPtr p) { writeFar(0, vectorOffset(n), p); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Owners the system gives blocks: 0 free, 8 the operating system itself.
constexpr std::uint16_t kFreeOwner = 0;
constexpr std::uint16_t kSystemOwner = 8;

// A memory control block, one paragraph before the block it describes:
// 'M' (another follows) or 'Z' (the last), the owner's program segment
// prefix, the size in paragraphs, and (bytes 8..15) the owner's name.
class ControlBlock {
public:
    ControlBlock(Memory& mem, std::uint16_t segment) : mem_(&mem), seg_(segment) {}
    std::uint16_t segment() const { return seg_; }
    // The block itself starts one paragraph after its control block.
    std::uint16_t dataSegment() const { return static_cast<std::uint16_t>(seg_ + 1); }
    char kind() const { return static_cast<char>(mem_->readByte(seg_, 0)); }
    bool valid() const { return kind() == 'M' || kind() == 'Z'; }
    std::uint16_t owner() const { return mem_->readWord(seg_, 1); }
    std::uint16_t size() const { return mem_->readWord(seg_, 3); }
    // Where the next control block would be.
    std::uint16_t next() const { return static_cast<std::uint16_t>(seg_ + size() + 1); }
    // Whether the linear address lies in the block itself.
    bool holds(std::uint32_t address) const {
        const std::uint32_t first = static_cast<std::uint32_t>(dataSegment()) << 4;
        return address >= first && address < first + (static_cast<std::uint32_t>(size()) << 4);
    }
    std::string name() const;

    void setKind(char k) { mem_->writeByte(seg_, 0, static_cast<std::uint8_t>(k)); }
    void setOwner(std::uint16_t o) { mem_->writeWord(seg_, 1, o); }
    void setSize(std::uint16_t s) { mem_->writeWord(seg_, 3, s); }
    void setName(std::string_view name);

private:
    Memory* mem_;
    std::uint16_t seg_;
};

// Interrupt vectors the utilities name.
namespace vec {
constexpr int kPrintScreen = 0x05;
constexpr int kTerminate = 0x22;
constexpr int kBreak = 0x23;
constexpr int kCriticalError = 0x24;
// Free user vectors the capture program keeps its state in: the earlier
// print-screen handler, far pointers to its count and to its buffer.
constexpr int kOldPrintScreen = 0x38;
constexpr int kCaptureCount = 0x3A;
constexpr int kCaptureBuffer = 0x3B;
constexpr int kExpandedMemory = 0x67;
}  // namespace vec

// Offsets in a program segment prefix.
namespace psp {
constexpr std::uint16_t kTerminateAddress = 0x0A;  // saved vector 22h
constexpr std::uint16_t kBreakAddress = 0x0E;      // saved vector 23h
constexpr std::uint16_t kErrorAddress = 0x12;      // saved vector 24h
constexpr std::uint16_t kParent = 0x16;
constexpr std::uint16_t kEnvironment = 0x2C;
constexpr std::uint16_t kCommandTail = 0x80;  // length byte, text, CR
constexpr std::uint16_t kSize = 0x100;
}  // namespace psp

// Old error codes of the memory services.
namespace memerr {
constexpr int kBlocksDestroyed = 7;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidBlock = 9;
}  // namespace memerr

// Status codes of the expanded memory manager.
namespace emserr {
constexpr int kOk = 0;
constexpr int kSoftwareFailure = 0x80;
constexpr int kInvalidHandle = 0x83;
constexpr int kMapSaved = 0x86;
constexpr int kNoMoreHandles = 0x85;
constexpr int kNotEnoughPages = 0x87;
constexpr int kZeroPages = 0x89;
}  // namespace emserr

// One entry of the manager's "get all handle pages" answer.
struct HandlePages {
    std::uint16_t handle = 0;
    std::uint16_t pages = 0;
    bool operator==(const HandlePages&) const = default;
};

struct ExpandedMemory {
    static constexpr int kMaxHandles = 255;
    bool present = false;
    // The manager answers every call with a failure (a broken driver).
    bool failing = false;
    std::uint16_t totalPages = 0;
    // Pages of each handle; nullopt when the handle is not in use.
    std::array<std::optional<std::uint16_t>, kMaxHandles> handles{};
    // Handles whose page map a program saved (47h) and did not restore:
    // the manager refuses to deallocate them.
    std::array<bool, kMaxHandles> savedMap{};
};

// The whole machine as one value: what a program loads from the machine
// file, works on, and writes back whole.
struct Machine {
    static constexpr std::uint16_t kEnvironmentParagraphs = 0x10;
    Memory memory;
    ExpandedMemory ems;
    // Where service 52h points (the word before it names the first block).
    FarPtr listOfLists{0x0026, 0x00B0};
    // The command shell's program segment prefix.
    std::uint16_t shellPsp = 0;
    // Blocks (by control block segment) that service 49h refuses to free,
    // standing in for memory the old system would not give back.
    std::vector<std::uint16_t> refusedFrees;
    static constexpr std::size_t kMaxRefused = 16;
};

// The operating system services over a machine.
class Services {
public:
    explicit Services(Machine& m) : m_(m) {}
    Memory& memory() { return m_.memory; }

    // 52h: the list of lists.
    FarPtr listOfLists() const { return m_.listOfLists; }
    // The first control block's segment: the word before the list of lists.
    std::uint16_t firstBlock() const;
    // 48h: allocates paragraphs for owner, first fit, joining neighbouring
    // free blocks as the old allocator did; the block's data segment, or
    // nullopt with error set (7 a broken chain, 8 not enough memory).
    std::optional<std::uint16_t> allocate(std::uint16_t paragraphs, std::uint16_t owner, int& error,
                                          bool largest = false);
    // 49h: frees the block whose data segment is given; 0, or 9 when no
    // control block stands before it (or it is one the system refuses).
    int freeBlock(std::uint16_t dataSegment);
    // The size in paragraphs of the largest free block (0 on a broken chain).
    std::uint16_t largestFree() const;
    // Loads a program as the old loader did: an environment block (a copy
    // of the shell's) first fit, then the largest free block for the program
    // itself, its prefix filled in (vectors 22h-24h, the shell as parent,
    // the command tail) and its name in the control block. The prefix's
    // segment, or nullopt with error set.
    std::optional<std::uint16_t> exec(std::string_view name, std::string_view tail, int& error);
    // 31h (terminate and stay resident): the program keeps paragraphs of its
    // program block, counted from its prefix; the rest becomes free, and the
    // vectors 22h to 24h kept in its prefix are put back.
    int keep(std::uint16_t pspSeg, std::uint16_t paragraphs);
    // Frees every block the program owns, as the end of a program does,
    // and puts back the vectors 22h to 24h kept in its prefix.
    void terminate(std::uint16_t pspSeg);
    // The control blocks in chain order, up to a broken one; sets broken
    // when the chain does not end in a 'Z' block.
    std::vector<std::uint16_t> chain(bool* broken = nullptr) const;

    // Opening a device by name: 0 when it exists, else 2 (file not found).
    // "EMMXXXX0" exists while the expanded memory manager is loaded.
    int openDevice(std::string_view name) const;

    // The expanded memory manager (0 or an emserr status).
    int emsHandleCount(std::uint16_t& count) const;                 // 4Bh
    int emsHandlePages(std::vector<HandlePages>& table) const;      // 4Dh
    int emsAllocate(std::uint16_t pages, std::uint16_t& handle);    // 43h
    int emsDeallocate(std::uint16_t handle);                        // 45h
    int emsSavePageMap(std::uint16_t handle);                       // 47h
    std::uint16_t emsFreePages() const;

private:
    void restoreExitVectors(std::uint16_t pspSeg);
    Machine& m_;
};

// The simulated print-screen key (interrupt 05h) over the 2000 character
// bytes of the screen: when vector 05h points to a resident capture
// handler, the handler copies the screen into its buffer and counts it, up
// to its capacity. Returns what happened.
enum class PrintScreenResult { NoCapture, Captured, BufferFull };
PrintScreenResult printScreen(Machine& m, std::string_view screenChars);

// The record a capture handler leaves where vector 05h points: a
// signature, the far pointer to its signed 16-bit count, the far pointer to
// its buffer, and its capacity in screens.
namespace capture {
constexpr std::string_view kSignature = "PXSNAPHK";
constexpr std::uint16_t kCountPtr = 8;
constexpr std::uint16_t kBufferPtr = 12;
constexpr std::uint16_t kCapacity = 16;
constexpr std::size_t kScreenBytes = 2000;
}  // namespace capture

// The block a marker leaves resident for a release to find: after the jump
// at the start of the program, its signature, a copy of the whole vector
// table as it stood, and the expanded-memory handles then in use (a count,
// then a handle and its pages for each).
namespace mark {
constexpr std::string_view kSignature = "MARK PARAMETER BLOCK FOLLOWS";
constexpr std::uint16_t kSignatureAt = 0x103;
constexpr std::uint16_t kVectorsAt = 0x120;
constexpr std::uint16_t kVectorBytes = 0x400;
constexpr std::uint16_t kEmsCountAt = 0x520;
constexpr std::uint16_t kEmsTableAt = 0x522;
constexpr std::uint16_t kEmsEntryBytes = 4;
}  // namespace mark

// The name the mark whose prefix is at pspSeg was given: its command tail
// without leading blanks and tabs; nullopt when that program is no marker.
std::optional<std::string> markName(const Memory& mem, std::uint16_t pspSeg);

// A printable hexadecimal word: four upper-case digits.
std::string hex4(std::uint16_t v);

}  // namespace platform::dos
