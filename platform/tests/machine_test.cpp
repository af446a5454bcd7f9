// The simulated machine: memory in the old byte order, the memory services
// and their errors, the expanded memory manager, the print-screen interrupt
// and the shared, locked machine file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/machine/machine_file.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace platform::dos;

// Drives the simulated machine through its public calls and then reads the raw memory, vectors or
// file to see what they left. Services works on the Machine it is given rather than on a copy, so
// a test can change memory or the expanded memory settings between calls and the next call sees
// it. twoBlocks and installHandler lay out by hand the bytes the services look for. The file tests
// go through open, change and save, with the lock held from open until close or destruction. Steps
// within a test build on each other, so their order matters.
TEST(Memory, WordsAndFarPointersAreLittleEndianAndAddressesWrapAtOneMegabyte) {
    Memory mem;
    // FarPtr lists the offset first, then the segment, and memory holds them in that order.
    // 1234:0010 is linear 12350h, the same place as 1235:0000, so the bytes there are EF BE 00 F0.
    mem.writeFar(0x1234, 0x0010, {0xBEEF, 0xF000});
    EXPECT_EQ(mem.readByte(0x1235, 0x0000), 0xEF);
    EXPECT_EQ(mem.readByte(0x1235, 0x0001), 0xBE);
    EXPECT_EQ(mem.readWord(0x1235, 0x0002), 0xF000);
    // FFFF:0010 is linear 100000h, which the old machine saw as 0000:0000.
    mem.writeWord(0xFFFF, 0x0010, 0x4321);
    EXPECT_EQ(mem.vector(0).offset, 0x4321);
    // A word at the very end straddles the wrap.
    mem.writeWord(0xFFFF, 0x000F, 0xAA55);
    // FFFF:000F is linear FFFFFh, the last byte, and takes the low half 55h. The high half AAh
    // goes to linear 0.
    EXPECT_EQ(mem.readByte(0xF000, 0xFFFF), 0x55);
    EXPECT_EQ(mem.readByte(0, 0), 0xAA);
    // A distance from a far pointer may pass its segment's 64 KiB.
    mem.writeBytes(FarPtr{0xFFF0, 0x2000}, 0x20, "xy");
    // 2000:FFF0 plus 20h is linear 30010h. Were the offset cut to 16 bits, the text would land at
    // 20010h instead.
    EXPECT_EQ(mem.readBytes(0x3001, 0x0000, 2), "xy");
    EXPECT_EQ(mem.readBytes(FarPtr{0x0010, 0x3000}, 0, 2), "xy");
}

// A small chain by hand: one used block, one free block.
Machine twoBlocks() {
    Machine m;
    // The word just below the list of lists holds the segment of the first control block, which is
    // where a walk of the chain starts.
    m.memory.writeWord(m.listOfLists.segment, static_cast<std::uint16_t>(m.listOfLists.offset - 2), 0x1000);
    ControlBlock a(m.memory, 0x1000);
    a.setKind('M');
    a.setOwner(0x2000);
    // Sizes count paragraphs of 16 bytes and leave out the control block itself, so the next one
    // sits at 1000h + 10h + 1 = 1011h. Changing this size means moving b as well.
    a.setSize(0x10);
    ControlBlock b(m.memory, 0x1011);
    // 'Z' marks the last block of the chain, 'M' one that has another after it.
    b.setKind('Z');
    b.setOwner(kFreeOwner);
    b.setSize(0x100);
    return m;
}

// The block spans its own paragraphs only: not its control block, not the
// next one.
TEST(ControlBlocks, HoldsTheAddressesOfItsParagraphs) {
    Machine m = twoBlocks();
    ControlBlock a(m.memory, 0x1000);
    // The control block fills 10000h to 1000Fh, and its 10h paragraphs run from 10010h to 1010Fh.
    // At 10110h the next control block begins.
    for (auto [at, held] : {std::pair{0x1000Fu, false}, {0x10010u, true}, {0x1010Fu, true}, {0x10110u, false}})
        EXPECT_EQ(a.holds(at), held) << std::hex << at;
    EXPECT_TRUE(a.holds(linear(FarPtr{0x0005, 0x1001})));
}

TEST(MemoryServices, AllocateSplitsFirstFitFreeJoinsOnTheNextAllocation) {
    Machine m = twoBlocks();
    Services dos(m);
    int err = -1;
    auto seg = dos.allocate(0x20, 0x3000, err);
    ASSERT_TRUE(seg);
    // The used block is passed over and the free one at 1011h is split. The caller gets the
    // segment after the control block, hence 1012h.
    EXPECT_EQ(*seg, 0x1012);
    EXPECT_EQ(dos.chain(), (std::vector<std::uint16_t>{0x1000, 0x1011, 0x1032}));
    ControlBlock rest(m.memory, 0x1032);
    EXPECT_EQ(rest.kind(), 'Z');
    // The split costs one paragraph for the new control block at 1011h + 20h + 1 = 1032h, which
    // leaves DFh.
    EXPECT_EQ(rest.size(), 0x100 - 0x20 - 1);

    EXPECT_EQ(dos.freeBlock(0x1001), 0);
    EXPECT_EQ(dos.freeBlock(0x1012), 0);
    // Everything free again: one block of all of it after joining.
    seg = dos.allocate(0x100 + 0x10 + 1, 0x3000, err);
    ASSERT_TRUE(seg);
    // The three blocks of 10h, 20h and DFh paragraphs, plus the two control blocks swallowed by
    // joining, make exactly the 111h asked for. Nothing is left over to split off, so the chain is
    // a single block.
    EXPECT_EQ(*seg, 0x1001);
    EXPECT_EQ(dos.chain().size(), 1u);
    EXPECT_FALSE(dos.allocate(1, 0x3000, err));
    EXPECT_EQ(err, memerr::kNotEnoughMemory);
}

TEST(MemoryServices, FreeRefusesWhatIsNoBlockAndWhatTheSystemKeeps) {
    Machine m = twoBlocks();
    Services dos(m);
    // 1005h lies inside the first block but has no control block in the paragraph before it.
    EXPECT_EQ(dos.freeBlock(0x1005), memerr::kInvalidBlock);
    // The refusal list names control blocks, while freeBlock takes the segment after one: 1000h
    // here refuses the free of 1001h.
    m.refusedFrees.push_back(0x1000);
    EXPECT_EQ(dos.freeBlock(0x1001), memerr::kInvalidBlock);
    EXPECT_EQ(ControlBlock(m.memory, 0x1000).owner(), 0x2000);
    // A broken chain: nothing can be allocated.
    ControlBlock(m.memory, 0x1011).setKind('X');
    bool broken = false;
    // The walk stops before the damaged block, so only 1000h is listed and the flag tells this
    // from a chain that simply ended.
    EXPECT_EQ(dos.chain(&broken).size(), 1u);
    EXPECT_TRUE(broken);
    int err = 0;
    EXPECT_FALSE(dos.allocate(1, 0x3000, err));
    EXPECT_EQ(err, memerr::kBlocksDestroyed);
}

TEST(MemoryServices, ExecKeepAndTerminate) {
    Machine m = twoBlocks();
    // Stands for the parent's terminate address, which exec must copy into the new program's
    // prefix and terminate must put back.
    m.memory.setVector(0x22, {0x1111, 0x2222});
    Services dos(m);
    int err = 0;
    auto p = dos.exec("tsr", " hello", err);
    ASSERT_TRUE(p);
    ControlBlock prog(m.memory, static_cast<std::uint16_t>(*p - 1));
    // A program's block is owned by its own prefix segment, and so is its environment's block
    // below. That common owner is what ties the two together.
    EXPECT_EQ(prog.owner(), *p);
    EXPECT_EQ(prog.name(), "TSR");
    EXPECT_EQ(prog.kind(), 'Z');  // the program takes the rest of memory
    std::uint16_t env = m.memory.readWord(*p, psp::kEnvironment);
    EXPECT_EQ(ControlBlock(m.memory, static_cast<std::uint16_t>(env - 1)).owner(), *p);
    // The tail is a count byte, the text and a carriage return. The count of 6 leaves the return
    // out, and the explicit length of 8 covers all three parts.
    EXPECT_EQ(m.memory.readBytes(*p, psp::kCommandTail, 8), std::string("\x06 hello\r", 8));
    EXPECT_EQ(m.memory.readFar(*p, psp::kTerminateAddress), (FarPtr{0x1111, 0x2222}));

    // Keeping 20h paragraphs shrinks the program's block in place, and the memory cut off becomes
    // a free block right behind it.
    EXPECT_EQ(dos.keep(*p, 0x20), 0);
    EXPECT_EQ(prog.size(), 0x20);
    EXPECT_EQ(ControlBlock(m.memory, prog.next()).owner(), kFreeOwner);

    // Cleared first, so that the value found after terminate can only have come from the copy in
    // the program's prefix.
    m.memory.setVector(0x22, {0, 0});
    dos.terminate(*p);
    EXPECT_EQ(prog.owner(), kFreeOwner);
    EXPECT_EQ(m.memory.vector(0x22), (FarPtr{0x1111, 0x2222}));
}

TEST(MemoryServices, AResidentProgramNeverKeepsTheExitVectors) {
    Machine m = twoBlocks();
    const FarPtr parent[] = {{0x1111, 0x2222}, {0x3333, 0x4444}, {0x5555, 0x6666}};
    for (int i = 0; i < 3; ++i) m.memory.setVector(vec::kTerminate + i, parent[i]);
    Services dos(m);
    int err = 0;
    auto p = dos.exec("tsr", "", err);
    ASSERT_TRUE(p);
    // The program takes over the three exit vectors and also 08h, the timer, as a resident program
    // would.
    for (int v : {vec::kTerminate, vec::kBreak, vec::kCriticalError, 0x08}) m.memory.setVector(v, {0x0100, *p});
    EXPECT_EQ(dos.keep(*p, 0x20), 0);
    // The exit vectors return to the parent's values from before exec, while the timer hook below
    // must survive, since the program stays in memory to serve it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.memory.vector(vec::kTerminate + i), parent[i]) << i;
    EXPECT_EQ(m.memory.vector(0x08), (FarPtr{0x0100, *p}));
}

TEST(ExpandedMemory, ServicesAndTheirErrors) {
    Machine m;
    Services dos(m);
    // Without the manager its device name is unknown, and open gives DOS error 2, file not found.
    EXPECT_EQ(dos.openDevice("EMMXXXX0"), 2);
    m.ems.present = true;
    m.ems.totalPages = 8;
    EXPECT_EQ(dos.openDevice("emmxxxx0"), 0);
    std::uint16_t h1 = 0, h2 = 0, count = 99;
    EXPECT_EQ(dos.emsAllocate(0, h1), emserr::kZeroPages);
    EXPECT_EQ(dos.emsAllocate(5, h1), 0);
    // Five of the eight pages are taken, so four do not fit but three do. The refused requests use
    // up no handle number: the next success gets 2.
    EXPECT_EQ(dos.emsAllocate(4, h2), emserr::kNotEnoughPages);
    EXPECT_EQ(dos.emsAllocate(3, h2), 0);
    EXPECT_EQ(h1, 1);  // handle 0 is the system's
    EXPECT_EQ(h2, 2);
    EXPECT_EQ(dos.emsHandleCount(count), 0);
    EXPECT_EQ(count, 2);
    std::vector<HandlePages> table;
    EXPECT_EQ(dos.emsHandlePages(table), 0);
    EXPECT_EQ(table, (std::vector<HandlePages>{{1, 5}, {2, 3}}));
    EXPECT_EQ(dos.emsDeallocate(1), 0);
    EXPECT_EQ(dos.emsDeallocate(1), emserr::kInvalidHandle);
    // A map can be saved only under a handle that is still allocated.
    EXPECT_EQ(dos.emsSavePageMap(1), emserr::kInvalidHandle);
    EXPECT_EQ(dos.emsSavePageMap(2), 0);
    // A handle with a saved map keeps its pages, and deallocating it is refused.
    EXPECT_EQ(dos.emsDeallocate(2), emserr::kMapSaved);
    m.ems.failing = true;
    EXPECT_EQ(dos.emsHandleCount(count), emserr::kSoftwareFailure);
    EXPECT_EQ(dos.emsHandlePages(table), emserr::kSoftwareFailure);
    // The failure comes before the other checks: this handle would otherwise report its saved map.
    EXPECT_EQ(dos.emsDeallocate(2), emserr::kSoftwareFailure);
}

// A capture handler by hand at 5000:0000, its count at 5000:0020 and its
// buffer at 6000:0000, for three screens.
void installHandler(Machine& m) {
    // The handler is recognised by this signature at the start of the segment that vector 5 points
    // to. The count and buffer are reached through far pointers, so they may lie in other
    // segments.
    m.memory.writeBytes(0x5000, 0, capture::kSignature);
    m.memory.writeFar(0x5000, capture::kCountPtr, {0x0020, 0x5000});
    m.memory.writeFar(0x5000, capture::kBufferPtr, {0x0000, 0x6000});
    m.memory.writeWord(0x5000, capture::kCapacity, 3);
    m.memory.setVector(5, {0, 0x5000});
}

TEST(PrintScreen, CopiesTheCharactersAndCountsUpToTheCapacity) {
    Machine m;
    // A screen is 80 x 25 = 2000 characters, without attributes. With no handler installed there
    // is nowhere to put it.
    EXPECT_EQ(printScreen(m, std::string(2000, 'a')), PrintScreenResult::NoCapture);
    installHandler(m);
    EXPECT_EQ(printScreen(m, std::string(2000, 'a')), PrintScreenResult::Captured);
    EXPECT_EQ(printScreen(m, std::string(2000, 'b')), PrintScreenResult::Captured);
    EXPECT_EQ(m.memory.readWord(0x5000, 0x20), 2);
    EXPECT_EQ(m.memory.readBytes(0x6000, 0, 2000), std::string(2000, 'a'));
    // Screens are packed end to end, so screen n starts at n * 2000.
    EXPECT_EQ(m.memory.readBytes(0x6000, 2000, 2000), std::string(2000, 'b'));
    EXPECT_EQ(printScreen(m, std::string(2000, 'c')), PrintScreenResult::Captured);
    EXPECT_EQ(printScreen(m, std::string(2000, 'd')), PrintScreenResult::BufferFull);
    // A refused screen leaves the count at the capacity.
    EXPECT_EQ(m.memory.readWord(0x5000, 0x20), 3);
    // A count the handler does not know starts the buffer afresh.
    m.memory.writeWord(0x5000, 0x20, 0xFFFF);
    EXPECT_EQ(printScreen(m, std::string(2000, 'e')), PrintScreenResult::Captured);
    EXPECT_EQ(m.memory.readWord(0x5000, 0x20), 1);
    EXPECT_EQ(m.memory.readByte(0x6000, 0), 'e');
}

TEST(MachineFile, RoundTripsEveryPartOfTheMachine) {
    testing_support::TempMachine tm;
    Machine m;
    m.memory.writeBytes(0x9000, 0x10, "hello");
    m.ems.present = true;
    m.ems.failing = true;
    // 300 does not fit in one byte, so a page count cut to 8 bits would come back as 44.
    m.ems.totalPages = 300;
    m.ems.handles[7] = 12;
    m.ems.handles[8] = 1;
    m.ems.savedMap[8] = true;
    m.shellPsp = 0x0182;
    m.listOfLists = {0x26, 0xB0};
    m.refusedFrees = {0x1234, 0x5678};
    tm.store(m);
    // The size is fixed, whatever number of handles or refused frees the machine holds.
    EXPECT_EQ(std::filesystem::file_size(tm.path()), kMachineFileSize);
    Machine back = tm.load();
    EXPECT_EQ(back.memory.bytes(), m.memory.bytes());
    EXPECT_TRUE(back.ems.present);
    EXPECT_TRUE(back.ems.failing);
    EXPECT_EQ(back.ems.totalPages, 300);
    EXPECT_EQ(back.ems.handles, m.ems.handles);
    EXPECT_EQ(back.ems.savedMap, m.ems.savedMap);
    EXPECT_EQ(back.shellPsp, 0x0182);
    EXPECT_EQ(back.refusedFrees, m.refusedFrees);
}

TEST(MachineFile, MissingDamagedOrForeignFilesAreRefusedAndNeverCreated) {
    testing_support::TempMachine tm;
    MachineFile missing(tm.path());
    EXPECT_EQ(missing.open(), MachineStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(tm.path()));
    EXPECT_NE(describe(MachineStatus::Missing, tm.path()).find(tm.path()), std::string::npos);

    // A valid image to start from, so that each case below differs from it in one respect only.
    std::string good = serialise(Machine{});
    struct Case {
        const char* what;
        std::string bytes;
        MachineStatus expected;
    };
    std::string otherVersion = good;
    // Changes the version alone. The size and the rest still match, which is what sets this case
    // apart from a file that is no machine at all.
    otherVersion[8] = 2;
    std::string badFlags = good;
    badFlags[22] = 4;
    const Case cases[] = {
        {"empty", "", MachineStatus::NotAMachine},
        {"text", "hello world\n", MachineStatus::NotAMachine},
        {"cut short", good.substr(0, good.size() - 1), MachineStatus::NotAMachine},
        {"too long", good + "x", MachineStatus::NotAMachine},
        {"another version", otherVersion, MachineStatus::WrongVersion},
        {"unknown flags", badFlags, MachineStatus::NotAMachine},
    };
    for (const Case& c : cases) {
        // The stream is a temporary: it empties the old file, writes and closes within this
        // statement, so the bytes are on file before open reads them.
        std::ofstream(tm.path(), std::ios::binary) << c.bytes;
        MachineFile f(tm.path());
        EXPECT_EQ(f.open(), c.expected) << c.what;
    }
    // The last case left a file at this path, and a directory cannot be created over it.
    std::filesystem::remove(tm.path());
    std::filesystem::create_directory(tm.path());
    MachineFile dir(tm.path());
    EXPECT_EQ(dir.open(), MachineStatus::NotAMachine);
}

TEST(MachineFile, AMachineInUseIsBusyAtOnceForACallerThatWillNotWait) {
    testing_support::TempMachine tm;
    tm.store(Machine{});
    MachineFile holder(tm.path());
    ASSERT_EQ(holder.open(), MachineStatus::Ok);
    // Both handles are in one process and must still exclude each other. A plain fcntl lock
    // belongs to the process and would let the second one in.
    MachineFile other(tm.path());
    EXPECT_EQ(other.open(MachineFile::Wait::No), MachineStatus::Busy);
    EXPECT_EQ(describe(MachineStatus::Busy, tm.path()),
              "The simulated machine at " + tm.path() + " is in use by another program.");
    holder.close();
    // A Busy result leaves the object usable, and it can try again once the holder has closed.
    EXPECT_EQ(other.open(MachineFile::Wait::No), MachineStatus::Ok);
}

// A writer killed mid-save leaves its temporary, named for it. The next
// save removes the temporaries of writers that are gone, and only those.
TEST(MachineFile, TemporariesOfKilledWritersAreRemovedByTheNextSave) {
    testing_support::TempMachine tm;
    tm.store(Machine{});
    // Past the file-size limit the kernel kills the writer in the middle of
    // its write, as kill -9 would.
    pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        // The image holds a megabyte of memory, so a 64 KiB limit is passed well before the write
        // ends. SIGXFSZ dumps core by default, hence the zero core limit.
        const rlimit noCore{0, 0}, small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        MachineFile f(tm.path());
        if (f.open() == MachineStatus::Ok) {
            ::setrlimit(RLIMIT_FSIZE, &small);
            // This should not return. If it does, the child exits normally and the WIFSIGNALED
            // check in the parent fails.
            f.save();
        }
        ::_exit(0);
    }
    int status = 0;
    // The child must be reaped before the next save: until then its process number still exists
    // and the writer could pass for a living one.
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string stale = machineTemporary(tm.path(), killed);
    EXPECT_EQ(stale, tm.dir().path() + "/.machine.img." + std::to_string(killed) + ".pxtmp");
    ASSERT_TRUE(std::filesystem::exists(stale));
    // The test's own parent serves as a writer that is certainly running and is not this process.
    const std::string living = machineTemporary(tm.path(), ::getppid());
    // Carries the dead writer's number but another machine's name, so the number alone must not
    // decide the removal.
    const std::string foreign = tm.dir().path() + "/.other.img." + std::to_string(killed) + ".pxtmp";
    for (const std::string& p : {living, foreign}) std::ofstream(p) << "x";

    MachineFile f(tm.path());
    ASSERT_EQ(f.open(), MachineStatus::Ok);
    f.machine().memory.writeByte(0x8000, 0, 42);
    ASSERT_EQ(f.save(), MachineStatus::Ok);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    // The successful save leaves no temporary of its own either.
    EXPECT_FALSE(std::filesystem::exists(machineTemporary(tm.path(), ::getpid())));
    EXPECT_EQ(tm.load().memory.readByte(0x8000, 0), 42);
}

TEST(MachineFile, ConcurrentChangesAreNeverLost) {
    testing_support::TempMachine tm;
    tm.store(Machine{});
    constexpr int kProcesses = 4, kRounds = 15;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int r = 0; r < kRounds; ++r) {
                // Opened afresh in every round: open waits for the lock and reads the current
                // image, and the destructor lets the next process in at the end of the round.
                MachineFile f(tm.path());
                if (f.open() != MachineStatus::Ok) ::_exit(1);
                Memory& mem = f.machine().memory;
                // The read, the addition and the save all happen under one lock. Saving after the
                // lock was dropped could overwrite another process's count.
                mem.writeWord(0x8000, 0, static_cast<std::uint16_t>(mem.readWord(0x8000, 0) + 1));
                if (f.save() != MachineStatus::Ok) ::_exit(1);
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that could not open or save exits with 1, which shows a failed call apart from a
        // lost update.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 processes of 15 rounds make 60. Any change overwritten by another process would leave the
    // count lower.
    EXPECT_EQ(tm.load().memory.readWord(0x8000, 0), kProcesses * kRounds);
}

}  // namespace
