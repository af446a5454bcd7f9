// Sets of files replaced as one: all or none on a failure, a cut between two
// renames completed by the next run, signals held back until all are in
// place, and every temporary removed on a signal however many are pending.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files/fdio.h"
#include "platform/files/fileset.h"
#include "platform/files/replacement.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

using testing_support::entries;

// The signal that ended a child running body, or 0 when it exited.
int inChild(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        body();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A.TXT and B.TXT given "new" as one set, afterFirstRename between the two.
int replaceBoth(const std::function<void()>& afterFirstRename = {}) {
    platform::FileSet set("A.TXT");
    int error = 0;
    for (const char* name : {"A.TXT", "B.TXT"}) {
        platform::ReplacingFile* f = set.add(name, error);
        if (!f) return error;
        f->write("new");
    }
    std::size_t failed = 0;
    return set.commit(failed, afterFirstRename);
}

TEST(FileSet, AFileThatCannotBeBegunLeavesEveryOtherOld) {
    TempDir d;
    d.write("A.TXT", "old");
    platform::FileSet set("A.TXT");
    int error = 0;
    platform::ReplacingFile* a = set.add("A.TXT", error);
    ASSERT_NE(a, nullptr);
    a->write("new");
    EXPECT_EQ(set.add("missing/B.TXT", error), nullptr);
    EXPECT_NE(error, 0);
    set.abandon();
    EXPECT_EQ(d.read("A.TXT"), "old");
    EXPECT_EQ(entries(d.path()), (std::set<std::string>{"A.TXT", ".A.TXT.lock"}));
}

// Regression: a kill between two replacements left one file new and the
// other old for good; a later run in the folder took the temporaries still
// needed for stale ones and removed them.
TEST(FileSet, RegressionAKillBetweenTheRenamesIsCompletedByTheNextRun) {
    TempDir d;
    d.write("A.TXT", "old");
    d.write("B.TXT", "old");
    EXPECT_EQ(inChild([] { replaceBoth([] { ::raise(SIGKILL); }); }), SIGKILL);
    ASSERT_EQ(d.read("A.TXT"), "new");
    ASSERT_EQ(d.read("B.TXT"), "old");
    // Another replacement in the folder leaves the journalled temporary alone.
    {
        platform::Replacement other;
        ASSERT_EQ(other.begin("OTHER.TXT"), 0);
    }
    { platform::SetReading reading("A.TXT"); }
    EXPECT_EQ(d.read("B.TXT"), "new");
    EXPECT_EQ(entries(d.path()), (std::set<std::string>{"A.TXT", "B.TXT"}));
}

// Regression: TERM, INT or HUP the moment the first file was replaced left
// the new first file with the old second one.
TEST(FileSet, RegressionASignalDuringTheRenamesWaitsUntilAllAreInPlace) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir d;
        d.write("A.TXT", "old");
        d.write("B.TXT", "old");
        EXPECT_EQ(inChild([sig] { replaceBoth([sig] { ::raise(sig); }); }), sig);
        EXPECT_EQ(d.read("A.TXT"), "new") << sig;
        EXPECT_EQ(d.read("B.TXT"), "new") << sig;
        EXPECT_EQ(entries(d.path()), (std::set<std::string>{"A.TXT", "B.TXT", ".A.TXT.lock"})) << sig;
    }
}

TEST(FileSet, APlantedLinkAsTheLockIsNeverFollowed) {
    TempDir d;
    fs::create_directory("elsewhere");
    fs::create_symlink(d.path() + "/elsewhere/made", ".A.TXT.lock");
    EXPECT_NE(replaceBoth(), 0);
    EXPECT_FALSE(fs::exists("elsewhere/made"));
}

// Regression: only 16 temporaries were known to the signal handlers, so a
// signal during a run of more left the rest behind.
TEST(Replacement, RegressionEveryPendingTemporaryIsRemovedOnASignal) {
    TempDir d;
    EXPECT_EQ(inChild([] {
                  std::vector<std::unique_ptr<platform::Replacement>> open;
                  for (int i = 0; i < 40; ++i) {
                      open.push_back(std::make_unique<platform::Replacement>());
                      if (open.back()->begin("F" + std::to_string(i) + ".TXT") != 0) ::_exit(1);
                  }
                  ::raise(SIGTERM);
              }),
              SIGTERM);
    EXPECT_TRUE(entries(d.path()).empty());
}

}  // namespace
