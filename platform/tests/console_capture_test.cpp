// The capture key: in every program and at every key wait, F12 hands the
// screen to the simulated machine's print-screen interrupt and is never
// seen by the program.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/machine/machine_file.h"
#include "platform/process/program.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace platform;
using namespace platform::dos;

// Keys as a terminal delivers them, extended keys included.
class TypedKeys : public KeySource {
public:
    explicit TypedKeys(std::deque<int> keys) : keys_(std::move(keys)) {}
    std::optional<int> readKey() override {
        if (keys_.empty()) return std::nullopt;
        int k = keys_.front();
        keys_.pop_front();
        return k;
    }
    bool interactive() const override { return true; }
    bool keyWaiting() override { return !keys_.empty(); }

private:
    std::deque<int> keys_;
};

struct CaptureConsole {
    MachineCapture machine;
    RecordingDisplay* log;
    std::unique_ptr<Console> con;
    explicit CaptureConsole(std::deque<int> keys) {
        auto d = std::make_unique<RecordingDisplay>();
        log = d.get();
        con = std::make_unique<Console>(std::make_unique<TypedKeys>(std::move(keys)), std::move(d));
        con->setScreenCapture(&machine);
    }
};

// A machine whose print-screen vector leads to a handler for two screens.
Machine withCapture() {
    Machine m;
    m.memory.writeBytes(0x5000, 0, capture::kSignature);
    m.memory.writeFar(0x5000, capture::kCountPtr, {0x0020, 0x5000});
    m.memory.writeFar(0x5000, capture::kBufferPtr, {0x0000, 0x6000});
    m.memory.writeWord(0x5000, capture::kCapacity, 2);
    m.memory.setVector(5, {0, 0x5000});
    return m;
}

TEST(CaptureKey, CopiesTheScreenAtKeyWaitsAndKeyChecksAndIsNeverReturned) {
    testing_support::TempMachine tm;
    tm.store(withCapture());
    CaptureConsole c({kCaptureKey, 'a', kCaptureKey, 'b', kCaptureKey, 'c'});
    c.con->gotoXY(1, 1);
    c.con->write("First screen");
    c.con->writeAt(80, 25, "\xDB", 0x07);  // the last cell, a code page 437 block
    EXPECT_EQ(c.con->readKey(), 'a');
    c.con->clearScreen();
    c.con->write("Second");
    EXPECT_TRUE(c.con->keyPressed());
    EXPECT_EQ(c.con->readKey(), 'b');
    // The buffer is full: the key rings the bell and captures nothing.
    EXPECT_EQ(c.log->bells, 0);
    EXPECT_EQ(c.con->readKey(), 'c');
    EXPECT_EQ(c.log->bells, 1);

    Machine m = tm.load();
    EXPECT_EQ(m.memory.readWord(0x5000, 0x20), 2);
    std::string first = m.memory.readBytes(0x6000, 0, 2000);
    EXPECT_EQ(first.substr(0, 12), "First screen");
    EXPECT_EQ(first.substr(12, 68), std::string(68, ' '));
    EXPECT_EQ(static_cast<unsigned char>(first[1999]), 0xDB);
    EXPECT_EQ(m.memory.readBytes(0x6000, 2000, 6), "Second");
}

// F12 under a file-size limit, which fails the machine's write as a full
// disk does; the exit status says whether the key rang the bell once and
// still reached the program.
[[noreturn]] void captureOnAFullDisk() {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &small);
    CaptureConsole c({kCaptureKey, 'a'});
    c.con->write("Lost");
    const bool keyPassed = c.con->readKey() == 'a';
    std::_Exit(keyPassed && c.log->bells == 1 ? 0 : 1);
}

// A capture that cannot be kept rings the bell like a full buffer, and the
// machine stays as it was.
TEST(CaptureKey, ACaptureThatCannotBeWrittenRingsTheBell) {
    testing_support::TempMachine tm;
    tm.store(withCapture());
    const std::string before = tm.bytes();
    EXPECT_EXIT(captureOnAFullDisk(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(tm.bytes(), before);
}

TEST(CaptureKey, WithoutAMachineOrACaptureProgramNothingHappens) {
    testing_support::TempMachine tm;
    CaptureConsole c({kCaptureKey, 'x'});
    EXPECT_EQ(c.con->readKey(), 'x');
    EXPECT_FALSE(std::filesystem::exists(tm.path()));

    tm.store(Machine{});
    std::string before = tm.bytes();
    CaptureConsole d({kCaptureKey, 'y'});
    EXPECT_EQ(d.con->readKey(), 'y');
    EXPECT_EQ(tm.bytes(), before);
    EXPECT_EQ(d.log->bells, 0);
}

TEST(CaptureKey, AKeyCheckKeepsTheKeyItReadForTheNextRead) {
    testing_support::TempMachine tm;
    CaptureConsole c({kCaptureKey, 'q'});
    EXPECT_TRUE(c.con->keyPressed());
    EXPECT_TRUE(c.con->keyPressed());
    EXPECT_EQ(c.con->readKey(), 'q');
    EXPECT_FALSE(c.con->keyPressed());
}

}  // namespace
