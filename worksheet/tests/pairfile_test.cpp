// The worksheet pair saved as one: a save killed between its two
// replacements, and many saves of one name at the same time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/planted_links.h"
#include "tests/support/testdir.h"
#include "worksheet/pairfile.h"

namespace {

using namespace worksheet;
using testing_support::TempDir;

// Save k: C1 holds k + 1 values and is named 'w<k>'.
Worksheet sheet(int k, double value = 1) {
    Worksheet ws;
    for (int r = 1; r <= k + 1; ++r) ws[1].setCell(r, value);
    ws[1].setCount(k + 1);
    ws.nameColumn(1, "w" + std::to_string(k));
    return ws;
}

// The k of a pair whose data and names come from the same save, else -1.
int saveOf(const RetrievedPair& p) {
    if (p.kind != RetrievedPair::Kind::Found || !p.haveNames || p.data.columns.size() != 1 || p.names.size() != 1)
        return -1;
    const int k = static_cast<int>(p.data.columns[0].cells[0]) - 1;
    return p.names[0] == Worksheet::nameKeyFor("w" + std::to_string(k)) ? k : -1;
}

// The wait status of a child, or -1 when it was not over by the deadline
// (it is then killed).
int waitFor(pid_t pid) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

pid_t start(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

bool exitedWell(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

bool killedBetweenReplacements(int k) {
    const int status = waitFor(start([k] {
        savePair("ws", sheet(k), [] { ::raise(SIGKILL); });
        return 0;
    }));
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(WorksheetPair, RegressionSaveKilledBetweenReplacementsLeftNewDataWithOldNames) {
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "completed by the next SAVE" : "completed by RETRieve");
        TempDir d;
        ASSERT_EQ(savePair("ws", sheet(1)).kind, SaveOutcome::Kind::Saved);
        ASSERT_TRUE(killedBetweenReplacements(2));
        EXPECT_EQ(d.read("ws.NAM"), "'w1'      \r\n");  // the kill came before the names
        if (bySave) {  // a save that writes nothing still completes the one before
            EXPECT_EQ(savePair("ws", sheet(3, 1e300)).kind, SaveOutcome::Kind::BadValue);
        }
        EXPECT_EQ(saveOf(retrievePair("ws")), 2);
        EXPECT_EQ(d.read("ws.NAM"), "'w2'      \r\n");
        EXPECT_FALSE(d.exists(".WS.GLR.journal"));
    }
}

TEST(WorksheetPair, AJournalWhoseDataFileNeverReplacedTheOldOneIsDropped) {
    TempDir d;
    ASSERT_EQ(savePair("ws", sheet(1)).kind, SaveOutcome::Kind::Saved);
    const std::string oldData = d.read("ws.GLR");
    ASSERT_TRUE(killedBetweenReplacements(2));
    d.write("ws.GLR", oldData);  // as if killed before the data file was replaced
    EXPECT_EQ(saveOf(retrievePair("WS")), 1);
    EXPECT_EQ(d.read("ws.NAM"), "'w1'      \r\n");
    EXPECT_FALSE(d.exists(".WS.GLR.journal"));
}

TEST(WorksheetPair, RegressionConcurrentSavesOfOneNameLeftAMixedPair) {
    TempDir d;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<pid_t> savers;
        for (int k = 1; k <= 20; ++k)
            savers.push_back(start([k] { return savePair("ws", sheet(k)).kind == SaveOutcome::Kind::Saved ? 0 : 1; }));
        // A reader meanwhile: every pair it gets is whole.
        const pid_t reader = start([] {
            for (int i = 0; i < 20; ++i) {
                const RetrievedPair p = retrievePair("ws");
                if (p.kind != RetrievedPair::Kind::NotFound && saveOf(p) < 0) return 1;
            }
            return 0;
        });
        for (pid_t pid : savers) EXPECT_TRUE(exitedWell(waitFor(pid)));
        EXPECT_TRUE(exitedWell(waitFor(reader)));
        EXPECT_GT(saveOf(retrievePair("ws")), 0);
    }
}

// Regression: SAVE opened its lock file through a link, so another user's
// .WS.GLR.lock link in a shared folder made an empty file of this user's
// wherever it pointed. The pair is still saved, by its own files' rules.
TEST(WorksheetPair, RegressionALockLinkPlantedInASharedFolderMadeAFileWhereItPointed) {
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "planting another user's links needs root";
    testing_support::KernelLinkProtectionOff kernelOff;
    TempDir d;
    testing_support::SharedFolder shared(d);
    ASSERT_TRUE(shared.plant(".WS.GLR.lock", shared.victim("created")));
    EXPECT_EQ(savePair("S/ws", sheet(1)).kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(saveOf(retrievePair("S/ws")), 1);
    EXPECT_FALSE(d.exists("victim/created"));
}

}  // namespace
