// The labels file reader: UTF-8 files from ordinary editors and code page 437
// files give the same list; and what the frame makes of odd files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "survey/frame.h"
#include "survey/labelsfile.h"
#include "tests/support/dialogue.h"
#include "tests/support/fifo.h"

namespace {

using survey::LabelsFileProblem;
using testing_support::TempDir;
namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries entriesOf(const survey::LabelsList& list) {
    Entries out;
    for (int i = 1; i <= list.count(); ++i) out.emplace_back(list.entry(i).name, list.entry(i).text);
    return out;
}

// Reads the file back by its bare name, so this works only while the TempDir is the working
// directory. A wrong problem code is reported without stopping the test, and the entries still go
// back to the caller for comparison.
Entries readFile(const TempDir& d, const std::string& bytes, LabelsFileProblem expected = LabelsFileProblem::None) {
    d.write("LABELS.TXT", bytes);
    survey::LabelsList list;
    EXPECT_EQ(survey::readLabelsFile("LABELS.TXT", list), expected);
    return entriesOf(list);
}

TEST(LabelsFile, AUtf8FileAndACodePage437FileGiveTheSameList) {
    TempDir d;
    // The same labels saved by an ordinary editor and by the old programs.
    const std::string utf8 =
        "\"SEX\",\"Geschlecht\"\r\n\"SEX\",\"M\xC3\xA4nnlich\"\r\n\"SEX\",\"Weiblich\"\r\n"
        "\"CITY\",\"Ville pr\xC3\xA9\x66\xC3\xA9r\xC3\xA9\x65\"\r\n\"CITY\",\"Z\xC3\xBCrich \xC2\xBD\xE2\x94\x80\"\r\n";
    // A hex escape takes in every hex digit that follows, so the literal is broken after \x82
    // where an f or e comes next; the UTF-8 text spells those letters \x66 and \x65 for the same
    // reason.
    const std::string cp437 =
        "\"SEX\",\"Geschlecht\"\r\n\"SEX\",\"M\x84nnlich\"\r\n\"SEX\",\"Weiblich\"\r\n"
        "\"CITY\",\"Ville pr\x82" "f\x82r\x82" "e\"\r\n\"CITY\",\"Z\x81rich \xAB\xC4\"\r\n";
    // The list holds code page 437 bytes whichever encoding the file had: C3 A4 becomes 84, and
    // the three bytes E2 94 80 become the one byte C4.
    const Entries expected = {{"SEX", "Geschlecht"},
                              {"SEX", "M\x84nnlich"},
                              {"SEX", "Weiblich"},
                              {"CITY", "Ville pr\x82" "f\x82r\x82" "e"},
                              {"CITY", "Z\x81rich \xAB\xC4"}};
    EXPECT_EQ(readFile(d, utf8), expected);
    EXPECT_EQ(readFile(d, cp437), expected);
    // With a byte order mark, as some editors write it.
    EXPECT_EQ(readFile(d, "\xEF\xBB\xBF" + utf8), expected);
}

TEST(LabelsFile, TheEncodingIsDecidedForTheWholeFile) {
    TempDir d;
    struct Case {
        const char* name;
        std::string bytes;
        Entries entries;
    };
    // In the first case C3 A4 is valid UTF-8 by itself, yet it stays two characters because of the
    // lone 84 a line later, so no line can be settled before the whole file is checked. The
    // 25-character text has 26 characters in 28 bytes; 24 x's and one 84 are kept, where a cut at
    // 25 bytes would split the first C3 A4.
    const std::vector<Case> cases = {
        // One byte that is not UTF-8 makes every line code page 437.
        {"invalid UTF-8 on a later line", "\"A\",\"\xC3\xA4\"\r\n\"A\",\"\x84\"\r\n",
         {{"A", "\xC3\xA4"}, {"A", "\x84"}}},
        {"invalid UTF-8 on the first line", "\"A\",\"\x84\"\r\n\"A\",\"\xC3\xA4\"\r\n",
         {{"A", "\x84"}, {"A", "\xC3\xA4"}}},
        {"no code page 437 form becomes ?", "\"A\",\"5 \xE2\x82\xAC, \xE4\xB8\xAD\"\r\n", {{"A", "5 ?, ?"}}},
        {"25 characters, not 25 bytes", "\"A\",\"" + std::string(24, 'x') + "\xC3\xA4\xC3\xA4\"\r\n",
         {{"A", std::string(24, 'x') + "\x84"}}},
        {"plain ASCII as it is", "\"A\",\"abc\"\n", {{"A", "abc"}}},
        {"a byte order mark alone on the first line", "\xEF\xBB\xBF\r\n\"A\",\"\xC3\xA4\"\r\n", {{"A", "\x84"}}},
        {"CR-only line ends", "\"A\",\"x\"\r\"A\",\"y\"\r\"B\",\"z\"\r", {{"A", "x"}, {"A", "y"}, {"B", "z"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(readFile(d, c.bytes), c.entries) << c.name;
}

TEST(LabelsFile, ProblemsLeaveTheListEmpty) {
    TempDir d;
    std::string lines;
    for (int i = 0; i < 301; ++i) lines += "\"V\",\"\xC3\xA4\"\r\n";
    // One entry over the limit of 300 empties the list; the first 300 are not kept.
    EXPECT_EQ(readFile(d, lines, LabelsFileProblem::TooManyEntries), Entries{});
    lines.erase(0, lines.find('\n') + 1);
    EXPECT_EQ(readFile(d, lines).size(), 300u);

    survey::LabelsList list;
    // Filled beforehand so that the zero count below shows that a failed read clears what the list
    // held.
    list.add({"OLD", "entry"});
    EXPECT_EQ(survey::readLabelsFile("MISSING.TXT", list), LabelsFileProblem::Unreadable);
    EXPECT_EQ(list.count(), 0);
    // /dev/zero never reaches an end of file and holds no line end, so a reader that simply read
    // on would never return.
    fs::create_symlink("/dev/zero", d.path() + "/ZERO.TXT");
    EXPECT_EQ(survey::readLabelsFile("ZERO.TXT", list), LabelsFileProblem::Unreadable);
}

// ---- through the frame ----

using platform::VirtualConsole;

TEST(FrameFiles, CrOnlyDataFileNoLongerReadsAsOneRecord) {
    TempDir d;
    dialogue::writeLabels(d);
    d.write("DATA.TXT", "1\r2\r2\r1\r");
    VirtualConsole con(dialogue::kOpen + "nsex\n\nx");
    // A count no run gives, so the check also fails if the callback is never called.
    std::int64_t n = -1;
    std::vector<std::int16_t> values;
    survey::ModuleFrame frame(con, survey::Module::Freq);
    frame.run([&](survey::Analysis& a) {
        n = a.n;
        values = a.vars.at(0).values;
    });
    EXPECT_EQ(n, 4);
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 2, 2, 1}));
}

TEST(FrameFiles, AFifoOrADeviceIsNotFoundInsteadOfHangingOrSpinning) {
    // The data file a FIFO, then the labels file a link to /dev/zero: each
    // gets its question's not-found message and the question again.
    TempDir d;
    dialogue::writeLabels(d);
    dialogue::writeValues(d, {"1"});
    ASSERT_TRUE(testing_support::makeFifo(d.path() + "/PIPE.TXT"));
    fs::create_symlink("/dev/zero", d.path() + "/ZERO.TXT");
    // The data question refuses pipe and takes data, then the labels question refuses zero and
    // takes labels. Names typed in lower case without an ending appear in the messages as PIPE.TXT
    // and ZERO.TXT.
    VirtualConsole con("pipe\ndata\nzero\nlabels\nx");
    bool ended = false;
    // Opening a FIFO for reading normally blocks until a writer opens it; ended is set only once
    // run() has returned.
    EXPECT_TRUE(testing_support::returnsDespiteFifo(d.path() + "/PIPE.TXT", [&] {
        survey::ModuleFrame frame(con, survey::Module::Freq);
        frame.run([](survey::Analysis&) {});
        ended = true;
    }));
    EXPECT_TRUE(ended);
    auto first = dialogue::lines(con.pages().at(0));
    // The wording differs in one blank: the data file's message has one before "Try again", the
    // labels file's has two.
    EXPECT_NE(dialogue::find(first, dialogue::blanks(4) + " File PIPE.TXT not found. Try again.."), -1);
    EXPECT_NE(dialogue::find(first, dialogue::blanks(4) + " File ZERO.TXT not found.  Try again.."), -1);
}

}  // namespace
