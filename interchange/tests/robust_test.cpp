// px-import and px-export under hostile conditions: full disks and file-size
// limits, too little memory, sources that cannot be read or are not what
// they seem, a closed standard output, and two runs at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "interchange/tests/run.h"
#include "platform/files/fileset.h"
#include "tests/support/second_user.h"

namespace {

namespace fs = std::filesystem;
using interchange_tests::crlf;
using interchange_tests::run;
using testing_support::TempDir;

// The files a run left, the batch run's own ones and the hidden lock of a
// set of outputs aside.
std::set<std::string> filesLeft(const TempDir& d) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(d.path())) {
        std::string n = e.path().filename().string();
        const bool lock = n.starts_with('.') && n.ends_with(".lock");
        if (n != "answers.in" && n != "transcript.out" && n != "stderr.out" && !lock) out.insert(n);
    }
    return out;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

void limitFileSize(rlim_t bytes) {
    rlimit rl{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &rl);
}

void becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(testing_support::kNoGroup) != 0 ||
        ::setuid(testing_support::kNobody) != 0)
        ::_exit(126);
}

// A survey pair of n records of two fields, and a CSV file of the same.
void writeSurvey(const TempDir& d, int n) {
    std::string data, csv = "Q1,AGE\n";
    for (int i = 0; i < n; ++i) {
        data += std::to_string(1 + i % 2) + "," + std::to_string(18 + i % 70) + "\r\n";
        csv += std::to_string(1 + i % 2) + "," + std::to_string(18 + i % 70) + "\n";
    }
    d.write("D.TXT", data);
    d.write("L.TXT", crlf({"Q1      Answer", "Q1      Yes", "Q1      No", "AGE     Age in years"}));
    d.write("big.csv", csv);
}

// Regression: the writer of .sav and .dta files never saw a failed write, so
// px-export ended in success with a cut file; and a write past the file-size
// limit ended either program by SIGXFSZ without a word.
TEST(Robust, RegressionAFullDiskIsAFailureNamingTheFileAndKeepsTheOldOnes) {
    TempDir d;
    writeSurvey(d, 20000);
    d.write("SURVEY.TXT", "old\r\n");
    d.write("LABELS.TXT", "old\r\n");
    const auto before = filesLeft(d);
    for (const char* target : {"x.sav", "x.dta", "x.csv"}) {
        auto r = run(d, PX_EXPORT, {"--data", "D.TXT", "--labels", "L.TXT", target},
                     [] { limitFileSize(16384); });
        EXPECT_TRUE(r.exited) << target << " ended by signal " << r.signal;
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_NE(r.err.find(std::string("px-export: ") + target + ": the disk is full; nothing written"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(filesLeft(d), before) << target;
    }
    auto r = run(d, PX_IMPORT, {"big.csv", "--force"}, [] { limitFileSize(16384); });
    EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("px-import: SURVEY.TXT: the disk is full; nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(d.read("SURVEY.TXT"), "old\r\n");
    EXPECT_EQ(d.read("LABELS.TXT"), "old\r\n");
    EXPECT_EQ(filesLeft(d), before);
}

// Regression: an import into several pairs that failed late had already
// replaced the first ones.
TEST(Robust, RegressionALateFailureInAManyPairImportReplacesNoPair) {
    TempDir d;
    // Twenty columns of twenty-digit numbers: one pair holds a record of
    // at most 255 characters, so they need two.
    std::string header, row;
    for (int k = 0; k < 20; ++k) {
        header += (k ? ",V" : "V") + std::to_string(k);
        row += (k ? "," : "") + std::string("12345678901234567890");
    }
    d.write("wide.csv", header + "\n" + row + "\n" + row + "\n");
    d.write("SURVEY1.TXT", "old\r\n");
    d.write("LABELS1.TXT", "old\r\n");
    d.write("SURVEY2.TXT", "old\r\n");
    fs::create_directory("LABELS2.TXT");
    auto r = run(d, PX_IMPORT, {"wide.csv", "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("LABELS2.TXT"), std::string::npos) << r.err;
    for (const char* f : {"SURVEY1.TXT", "LABELS1.TXT", "SURVEY2.TXT"}) EXPECT_EQ(d.read(f), "old\r\n") << f;
    fs::remove("LABELS2.TXT");
    r = run(d, PX_IMPORT, {"wide.csv", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("pair 2: SURVEY2.TXT and LABELS2.TXT"), std::string::npos) << r.out;
}

// Regression: out of memory, px-import and px-export aborted (status 134).
TEST(Robust, RegressionRunningOutOfMemoryIsSaidAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    TempDir d;
    // 64 MB of values, held as numbers, against 40 MB of address space.
    writeSurvey(d, 4000000);
    const auto before = filesLeft(d);
    const auto small = [] {
        rlimit rl{40u << 20, 40u << 20};
        ::setrlimit(RLIMIT_AS, &rl);
    };
    auto r = run(d, PX_IMPORT, {"big.csv"}, small);
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
    EXPECT_NE(r.err.find("px-import: not enough memory"), std::string::npos) << r.err;
    r = run(d, PX_EXPORT, {"--data", "D.TXT", "--labels", "L.TXT", "x.sav"}, small);
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
    EXPECT_NE(r.err.find("px-export: not enough memory"), std::string::npos) << r.err;
    EXPECT_EQ(filesLeft(d), before);
    // The modules too: px-stats said only "std::bad_alloc".
    std::string records;
    for (int i = 0; i < 3000000; ++i) records += "1,2\r\n";
    d.write("S.TXT", records);
    d.write("L2.TXT", crlf({"\"A\",\"Group\"", "\"A\",\"x\"", "\"B\",\"Age\""}));
    auto stats = testing_support::runBatch(d, PX_STATS,
                                           "S.TXT\nL2.TXT\nnA\nB\n9\n-1\n\n\nx\nx\nx\n", {}, small);
    EXPECT_EQ(stats.status, 1) << "signal " << stats.signal;
    EXPECT_EQ(stats.err, "px-stats: not enough memory for this survey\n");
#endif
}

// Regression: as another user, a mode-000 file was "the file is empty" and a
// file in a 0700 folder "no such file".
TEST(Robust, RegressionASourceTheUserMayNotReadIsSaidToBeOne) {
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    TempDir d;
    ::chmod(d.path().c_str(), 0777);
    d.write("locked.csv", "A\n1\n");
    ::chmod("locked.csv", 0);
    fs::create_directory("private");
    d.write("private/in.csv", "A\n1\n");
    ::chmod("private", 0700);
    for (const char* source : {"locked.csv", "private/in.csv"}) {
        auto r = run(d, PX_IMPORT, {source}, becomeNobody);
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_EQ(r.err, std::string("px-import: ") + source + ": permission denied\n");
        EXPECT_FALSE(d.exists("SURVEY.TXT"));
    }
    // px-export's survey pair the same way.
    d.write("L.TXT", crlf({"\"A\",\"\""}));
    d.write("private/D.TXT", "1\r\n");
    d.write("D.TXT", "1\r\n");
    d.write("LOCKED.TXT", "1\r\n");
    ::chmod("LOCKED.TXT", 0);
    for (const char* data : {"LOCKED.TXT", "private/D.TXT"}) {
        auto r = run(d, PX_EXPORT, {"--data", data, "--labels", "L.TXT", "x.csv"}, becomeNobody);
        EXPECT_EQ(r.status, 1) << data;
        EXPECT_NE(r.err.find(std::string("px-export: ") + data + ": permission denied"), std::string::npos) << r.err;
        EXPECT_FALSE(d.exists("x.csv"));
    }
}

// Regression: another user's link in a shared folder made px-import read
// root's private file into a world-readable survey.
TEST(Robust, RegressionAPlantedLinkAsTheSourceIsNotFollowed) {
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "acting as a second user needs root";
    TempDir d;
    ::chmod(d.path().c_str(), 0755);
    d.write("secret.csv", "PIN\n4711\n");
    ::chmod("secret.csv", 0600);
    fs::create_directory("shared");
    ::chmod("shared", 01777);
    const std::string secret = d.path() + "/secret.csv", link = d.path() + "/shared/data.csv";
    ASSERT_EQ(testing_support::asSecondUser([&] { return ::symlink(secret.c_str(), link.c_str()) == 0 ? 0 : 1; }), 0);
    auto r = run(d, PX_IMPORT, {"shared/data.csv", "--data", "shared/S.TXT", "--labels", "shared/L.TXT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("px-import: shared/data.csv: a link"), std::string::npos) << r.err;
    EXPECT_FALSE(d.exists("shared/S.TXT"));
    EXPECT_FALSE(d.exists("shared/L.TXT"));
}

// The survey files keep from others what the source keeps from them.
TEST(Robust, TheOutputsAreNoWiderThanTheSource) {
    struct Case {
        unsigned source, umask;
        bool oldOutputs;  // replacing 0644 files
        unsigned outputs;
    } cases[] = {
        {0600, 022, false, 0600}, {0640, 022, false, 0640}, {0644, 022, false, 0644},
        {0644, 077, false, 0600}, {0600, 022, true, 0600},  {0444, 022, false, 0644},
    };
    for (const Case& c : cases) {
        TempDir d;
        d.write("in.csv", "A\n1\n");
        ::chmod("in.csv", c.source);
        if (c.oldOutputs)
            for (const char* f : {"SURVEY.TXT", "LABELS.TXT", "R.TXT"}) {
                d.write(f, "old\r\n");
                ::chmod(f, 0644);
            }
        const unsigned mask = c.umask;
        auto r = run(d, PX_IMPORT, {"in.csv", "--force", "--report", "R.TXT"}, [mask] { ::umask(mask); });
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* f : {"SURVEY.TXT", "LABELS.TXT", "R.TXT"})
            EXPECT_EQ(modeOf(f), c.outputs) << f << " from a " << std::oct << c.source << " source";
    }
}

// Regression: the source was looked at and then opened by name, so a FIFO
// put in its place hung the import.
TEST(Robust, RegressionAFifoAsTheSourceIsRefusedAtOnce) {
    TempDir d;
    for (const char* source : {"pipe.csv", "pipe.sav"}) {
        ASSERT_EQ(::mkfifo(source, 0644), 0);
        auto r = run(d, PX_IMPORT, {source});
        EXPECT_TRUE(r.exited) << "killed by its alarm: it waited on the FIFO";
        EXPECT_EQ(r.err, std::string("px-import: ") + source + ": not a regular file\n");
    }
}

// Regression: a run killed between replacing the data and the labels left a
// pair the modules read as one: the new data with the old labels.
TEST(Robust, RegressionAModuleNeverReadsTheDataOfACutOffImportWithOldLabels) {
    TempDir d;
    d.write("SURVEY.TXT", crlf({"1"}));
    d.write("LABELS.TXT", crlf({"\"V\",\"Old\"", "\"V\",\"old one\""}));
    pid_t pid = ::fork();
    if (pid == 0) {
        platform::FileSet set("SURVEY.TXT");
        int error = 0;
        platform::ReplacingFile* data = set.add("SURVEY.TXT", error);
        platform::ReplacingFile* labels = set.add("LABELS.TXT", error);
        if (!data || !labels) ::_exit(1);
        data->write(crlf({"1", "2", "2"}));
        labels->write(crlf({"\"V\",\"New\"", "\"V\",\"first new\"", "\"V\",\"second new\""}));
        std::size_t failed = 0;
        set.commit(failed, [] { ::raise(SIGKILL); });
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(d.read("LABELS.TXT"), crlf({"\"V\",\"Old\"", "\"V\",\"old one\""})) << "not cut between the two";
    auto r = testing_support::runBatch(d, PX_FREQ1, "SURVEY.TXT\nLABELS.TXT\nnV\n0\n\n\nnx");
    EXPECT_NE(r.out.find("second new"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("old one"), std::string::npos) << r.out;
}

// Regression: with standard output closed a complete import ended in
// status 1 without a word (the report had nowhere to go).
TEST(Robust, RegressionAClosedStandardOutputLeavesACompleteImportASuccess) {
    TempDir d;
    d.write("in.csv", "A\n1\n2\n");
    auto r = testing_support::runBatch(d, PX_IMPORT, "", {"in.csv"}, std::vector<int>{1});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "px-import: standard output is closed; what it would show is not shown\n");
    EXPECT_EQ(d.read("SURVEY.TXT"), crlf({"1", "2"}));
    EXPECT_EQ(d.read("LABELS.TXT").substr(0, 8), crlf({"\"A\",\"\""})) << "a whole labels file";
}

// Starts px-import with args, its output discarded; its pid.
pid_t startImport(std::vector<std::string> args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::alarm(60);
        std::vector<char*> argv{const_cast<char*>(PX_IMPORT)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(PX_IMPORT, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Regression: two --force imports into one folder at once left the data of
// one with the labels of the other.
TEST(Robust, RegressionTwoForcedImportsAtOnceNeverLeaveAMixedPair) {
    TempDir d;
    std::string one = "ONE\n", two = "TWO\n";
    for (int i = 0; i < 20000; ++i) {
        one += "1\n";
        two += "2\n";
    }
    d.write("one.csv", one);
    d.write("two.csv", two);
    for (int round = 0; round < 20; ++round) {
        pid_t a = startImport({"one.csv", "--force"}), b = startImport({"two.csv", "--force"});
        int sa = 0, sb = 0;
        ASSERT_EQ(::waitpid(a, &sa, 0), a);
        ASSERT_EQ(::waitpid(b, &sb, 0), b);
        ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0 && WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
        const std::string data = d.read("SURVEY.TXT").substr(0, 1), labels = d.read("LABELS.TXT").substr(1, 3);
        EXPECT_TRUE((data == "1" && labels == "ONE") || (data == "2" && labels == "TWO"))
            << "round " << round << ": data " << data << " with labels " << labels;
    }
}

}  // namespace
