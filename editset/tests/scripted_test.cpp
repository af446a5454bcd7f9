// The real kwset as a batch job: keys from a file on standard input, the
// transcript to a file on standard output.
#include <gtest/gtest.h>

#include <string>

#include "editset/tests/kw_fixture.h"
#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

using Outcome = testing_support::BatchOutcome;

Outcome runKwset(const TempDir& d, const std::string& keys) { return testing_support::runBatch(d, PX_KWSET, keys); }

// The update's outcome stays on the screen until the menu is drawn again,
// so the transcript shows it.
TEST(ScriptedKwset, PatchesKwExeAsABatchJobAndTheTranscriptShowsTheOutcome) {
    TempDir d;
    d.write("KW.EXE", kwtest::kwExe());
    // Left margin 40 over the "1" shown, laptop colours, update, a key, quit.
    Outcome r = runKwset(d, "b40\nahqx q");
    EXPECT_EQ(r.status, 0);
    std::string now = d.read("KW.EXE");
    EXPECT_EQ(kwtest::byteAt(now, kwtest::kRecordAt + 8), 40);
    EXPECT_EQ(kwtest::byteAt(now, kwtest::kRecordAt + 14), 0x07);
    EXPECT_NE(r.out.find("Loading current defaults from KW.EXE\n\f\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(16, ' ') + "Updating KW defaults.  Done.\n" + std::string(16, ' ') +
                         "Press any key to continue.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(ScriptedKwset, InputEndingMidwayWritesNothing) {
    TempDir d;
    const std::string original = kwtest::kwExe();
    d.write("KW.EXE", original);
    Outcome r = runKwset(d, "b40\nah");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(d.read("KW.EXE"), original);
}

}  // namespace
