// Outputs added to where they stand (table files, the printer file, locks):
// opened by the link and case rules of every output, never blocking.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files/fdio.h"
#include "platform/files/output_file.h"
#include "tests/support/planted_links.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using platform::OutputRefusal;
using testing_support::TempDir;

using testing_support::entries;

// Appends text to path; the refusal's kind, or -1 for another failure.
int append(const std::string& path, const std::string& text, int* err = nullptr) {
    OutputRefusal why;
    const int fd = platform::openToAppend(path, &why);
    if (err) *err = fd < 0 ? errno : 0;
    if (fd < 0) return why.kind == OutputRefusal::kNone ? -1 : why.kind;
    const bool ok = platform::writeAll(fd, text.data(), text.size());
    ::close(fd);
    return ok ? OutputRefusal::kNone : -1;
}

TEST(OpenToAppend, LinksPlantedInASharedStickyFolderAreNotFollowed) {
    // Another user's links in a folder everyone may write lead neither to
    // this user's file nor to a file created where they point; the user's
    // own links there are followed to what exists, never to create a file.
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "planting another user's links needs root";
    testing_support::KernelLinkProtectionOff kernelOff;
    TempDir d;
    testing_support::SharedFolder shared(d);
    ASSERT_TRUE(shared.plant("T.CSV", shared.victim("notes.txt")));
    ASSERT_TRUE(shared.plant("NEW.CSV", shared.victim("created.txt")));
    ASSERT_TRUE(shared.plant("DIR", "../victim"));
    const struct {
        const char* path;
        int refusal;
    } cases[] = {
        {"S/T.CSV", OutputRefusal::kPlantedLink},
        {"S/NEW.CSV", OutputRefusal::kPlantedLink},
        {"S/DIR/notes.txt", OutputRefusal::kPlantedLink},
        {"S/t.csv", OutputRefusal::kPlantedLink},  // the planted link in another case is still that link
    };
    for (const auto& c : cases) {
        int err = 0;
        EXPECT_EQ(append(c.path, "taken\r\n", &err), c.refusal) << c.path;
        EXPECT_EQ(err, EACCES) << c.path;
    }
    EXPECT_EQ(d.read("victim/notes.txt"), testing_support::SharedFolder::kNotes);
    EXPECT_FALSE(d.exists("victim/created.txt"));

    fs::create_symlink(shared.victim("notes.txt"), d.path() + "/S/MINE.CSV");
    fs::create_symlink(shared.victim("mine.csv"), d.path() + "/S/TOMINE.CSV");
    EXPECT_EQ(append("S/MINE.CSV", "mine\r\n"), OutputRefusal::kNone);
    EXPECT_EQ(d.read("victim/notes.txt"), std::string(testing_support::SharedFolder::kNotes) + "mine\r\n");
    EXPECT_EQ(append("S/TOMINE.CSV", "x"), OutputRefusal::kLinkToNothing);
    EXPECT_FALSE(d.exists("victim/mine.csv"));
    EXPECT_EQ(entries(d.path() + "/S"), (std::set<std::string>{"T.CSV", "NEW.CSV", "DIR", "MINE.CSV", "TOMINE.CSV"}));
}

TEST(OpenToAppend, ANameInAnyCaseIsTheExistingFileAndTwinsAreRefused) {
    TempDir d;
    d.write("LABELS.TXT", "old\r\n");
    EXPECT_EQ(append("labels.txt", "more\r\n"), OutputRefusal::kNone);
    EXPECT_EQ(d.read("LABELS.TXT"), "old\r\nmore\r\n");
    EXPECT_EQ(append("new.csv", "a\r\n"), OutputRefusal::kNone);  // a new name is created as given
    EXPECT_EQ(d.read("new.csv"), "a\r\n");
    EXPECT_EQ(entries(d.path()), (std::set<std::string>{"LABELS.TXT", "new.csv"}));

    d.write("labels.txt", "twin\r\n");
    EXPECT_EQ(append("Labels.Txt", "x"), OutputRefusal::kAmbiguous);
    EXPECT_EQ(append("LABELS.TXT", "x"), OutputRefusal::kAmbiguous);
    EXPECT_EQ(d.read("LABELS.TXT"), "old\r\nmore\r\n");
    EXPECT_EQ(d.read("labels.txt"), "twin\r\n");
    // The messages name the rule and the other file.
    EXPECT_EQ(platform::refusalText(platform::outputRefusal("LABELS.TXT")), "ambiguous: labels.txt differs only by case");
    EXPECT_EQ(platform::refusalText(platform::outputRefusal("new.CSV")), "the name of new.csv in another case; use that name");
    EXPECT_EQ(platform::refusalText(platform::outputRefusal("other.csv")), "");
}

TEST(OpenToAppend, APipeBehindAKernelLinkOpensAndAFifoWithoutReaderNeverBlocks) {
    TempDir d;
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    // /proc/self/fd/N names the pipe only to the kernel: its text leads nowhere.
    const std::string viaProc = "/proc/self/fd/" + std::to_string(p[1]);
    EXPECT_EQ(append(viaProc, "row\n"), OutputRefusal::kNone);
    char buf[8] = {};
    EXPECT_EQ(::read(p[0], buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "row\n");
    ::close(p[0]);
    ::close(p[1]);

    ASSERT_EQ(::mkfifo("table.fifo", 0600), 0);
    int err = 0;
    EXPECT_EQ(append("table.fifo", "row\n", &err), -1);
    EXPECT_EQ(err, ENXIO);
}

}  // namespace
