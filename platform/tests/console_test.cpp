// Scripted use of the console: the transcript written when output is not a
// terminal, and keys and lines read from a script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/pipe_feeder.h"
#include "tests/support/testdir.h"

namespace {

using platform::VirtualConsole;

TEST(Transcript, RowsAreWrittenAsTheyScrollOff) {
    VirtualConsole con;
    for (int i = 1; i <= 27; ++i) con.writeLine("L" + std::to_string(i) + "   ");
    EXPECT_EQ(con.log().text(), "L1\nL2\nL3\n");
    EXPECT_EQ(con.row(1), "L4");
    EXPECT_EQ(con.row(24), "L27");
}

// Row 2 is blank but lies above the last row with text, so it is kept as an empty line. Row 6 has
// a background colour and no characters, so the output stops at row 3. Byte 0xB3 of code page 437
// comes out as U+2502 in UTF-8.
TEST(Transcript, ClearWritesTheRowsDownToTheLastNonBlankThenAFormFeedLine) {
    VirtualConsole con;
    con.write("top  ");
    con.gotoXY(3, 3);
    con.write("third\xB3");
    con.gotoXY(1, 6);
    con.textBackground(1);
    con.clearEol();  // coloured, but blank
    con.clearScreen();
    EXPECT_EQ(con.log().text(), "top\n\n  third\u2502\n\f\n");
}

// Blankness is judged by the characters, not the colours, so a blue screen without text gives
// neither rows nor a form feed.
TEST(Transcript, ClearingABlankScreenWritesNothing) {
    VirtualConsole con;
    con.clearScreen();
    con.textBackground(1);
    con.clearScreen();  // blue now, still blank
    EXPECT_EQ(con.log().text(), "");
    con.writeLine("x");
    con.clearScreen();
    // The first clear already emptied the screen, so this one must not add a second form feed
    // line.
    con.clearScreen();
    EXPECT_EQ(con.log().text(), "x\n\f\n");
}

// 26 lines scroll twice, so 1 and 2 are written while the loop runs. Rows 1 to 24 still hold 3 to
// 26, which the clear adds after them with no gap or repeat before the form feed.
TEST(Transcript, ScrolledRowsThenClearedScreenKeepTheirOrder) {
    VirtualConsole con;
    for (int i = 1; i <= 26; ++i) con.writeLine(std::to_string(i));
    con.clearScreen();
    std::string expected = "1\n2\n";
    for (int i = 3; i <= 26; ++i) expected += std::to_string(i) + "\n";
    expected += "\f\n";
    EXPECT_EQ(con.log().text(), expected);
}

TEST(Transcript, FinishWritesTheLastScreenOnce) {
    VirtualConsole con;
    con.writeLine("first");
    con.clearScreen();
    con.gotoXY(10, 2);
    con.write("last");
    // transcript() and pages() include the screen still being shown, while the log holds just what
    // was really written. Asking for them must not write that screen out, which the log check
    // below confirms.
    EXPECT_EQ(con.transcript(), "first\n\f\n\n         last\n\f\n");
    // A page is the text between form feed lines, without the form feed itself. The empty first
    // row of the second page is kept.
    EXPECT_EQ(con.pages(), (std::vector<std::string>{"first\n", "\n         last\n"}));
    EXPECT_EQ(con.log().text(), "first\n\f\n");
    con.finish();
    // A second finish must add nothing, because the console also finishes when it is destroyed.
    con.finish();
    EXPECT_EQ(con.log().text(), "first\n\f\n\n         last\n\f\n");
}

TEST(Transcript, FinishOnABlankScreenWritesNothing) {
    VirtualConsole con;
    con.writeLine("x");
    con.clearScreen();
    con.finish();
    EXPECT_EQ(con.log().text(), "x\n\f\n");
}

TEST(Transcript, WrittenToADescriptorAsWell) {
    testing_support::TempDir dir;
    int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
        // The console lives in a block of its own because its destructor still writes the last
        // screen to fd, so it has to be gone before fd is closed.
        platform::Console con(std::make_unique<platform::StringKeys>("k"),
                              std::make_unique<platform::TranscriptDisplay>(fd));
        for (int i = 1; i <= 26; ++i) con.writeLine(std::to_string(i));
        EXPECT_EQ(con.readKey(), 'k');  // the rows so far are out before the wait
        EXPECT_EQ(dir.read("out.txt"), "1\n2\n");
        con.clearScreen();
        con.write("end");
    }  // the console finishes as it goes
    ::close(fd);
    std::string expected = "1\n2\n";
    for (int i = 3; i <= 26; ++i) expected += std::to_string(i) + "\n";
    expected += "\f\nend\n\f\n";
    EXPECT_EQ(dir.read("out.txt"), expected);
}

// ---- scripted keys ----

enum class Op { Key, Line };
// One action on a key source and its expected result. Keys are held as strings so that keys and
// lines can share one list of results. An empty string is an empty line, which differs from
// nullopt.
struct Step {
    Op op;
    std::optional<std::string> expected;  // a key as a one-byte string; nullopt: end of input
};

// Collects the results without checking them, so that a caller compares the whole sequence at once
// and a failure shows every step. The steps share one source, so each starts at the byte where the
// last one stopped.
std::vector<std::optional<std::string>> runSteps(platform::KeySource& keys, const std::vector<Step>& steps) {
    std::vector<std::optional<std::string>> got;
    for (const Step& s : steps) {
        if (s.op == Op::Key) {
            auto k = keys.readKey();
            // The cast keeps the low byte, so a key such as 0xE9 equals the char in the expected
            // string whether char is signed or not.
            got.push_back(k ? std::optional<std::string>(std::string(1, static_cast<char>(*k))) : std::nullopt);
        } else {
            // npos asks for the line uncut, so length limits play no part in these cases.
            got.push_back(keys.readLine(std::string::npos));
        }
    }
    return got;
}

struct ScriptCase {
    const char* name;
    std::string script;
    std::vector<Step> steps;
};

// The cases are built on the first call and live until the program ends, so the reference stays
// valid and both kinds of key source are held to the same table.
const std::vector<ScriptCase>& scriptCases() {
    const std::string enter(1, static_cast<char>(platform::kEnter));
    // A CR is dropped just when an LF follows it: "abc\r\n" gives "abc", but "a\rb\n" keeps its
    // CR. Text at the end without an LF still counts as a line, and "\n\n" gives two empty lines
    // before the end of input.
    static const std::vector<ScriptCase> cases = {
        {"a key is one byte", "YN", {{Op::Key, "Y"}, {Op::Key, "N"}, {Op::Key, std::nullopt}}},
        {"a line feed is ENTER", "\n", {{Op::Key, enter}, {Op::Key, std::nullopt}}},
        {"a line drops the CR before its LF", "abc\r\nx", {{Op::Line, "abc"}, {Op::Key, "x"}, {Op::Line, std::nullopt}}},
        {"a CR elsewhere stays", "a\rb\n", {{Op::Line, "a\rb"}}},
        {"last line without a line feed", "abc", {{Op::Line, "abc"}, {Op::Line, std::nullopt}}},
        {"empty lines", "\n\n", {{Op::Line, ""}, {Op::Line, ""}, {Op::Line, std::nullopt}}},
        {"keys and lines mixed", "ab\ncd\n", {{Op::Key, "a"}, {Op::Line, "b"}, {Op::Line, "cd"}, {Op::Key, std::nullopt}}},
        {"a key after a line", "name\nY", {{Op::Line, "name"}, {Op::Key, "Y"}}},
        {"bytes above 127", "\xE9\n", {{Op::Key, "\xE9"}, {Op::Key, enter}}},
        {"empty script", "", {{Op::Key, std::nullopt}, {Op::Line, std::nullopt}}},
    };
    return cases;
}

// Has the same shape as the result of runSteps, one entry a step, so the two can be compared with
// ==.
std::vector<std::optional<std::string>> expectedOf(const ScriptCase& c) {
    std::vector<std::optional<std::string>> e;
    for (const Step& s : c.steps) e.push_back(s.expected);
    return e;
}

TEST(ScriptedKeys, StringKeys) {
    for (const ScriptCase& c : scriptCases()) {
        platform::StringKeys keys(c.script);
        EXPECT_FALSE(keys.interactive());
        EXPECT_EQ(runSteps(keys, c.steps), expectedOf(c)) << c.name;
    }
}

// Each script is written whole before anything reads the pipe. This works because the scripts are
// a few bytes long; one larger than the pipe's capacity would block in write. The write end is
// closed before reading, or the steps that expect the end of input would wait forever.
TEST(ScriptedKeys, StreamKeysFollowTheSameRules) {
    for (const ScriptCase& c : scriptCases()) {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        ASSERT_EQ(::write(p[1], c.script.data(), c.script.size()), static_cast<ssize_t>(c.script.size()));
        ::close(p[1]);
        platform::StreamKeys keys(p[0]);
        EXPECT_EQ(runSteps(keys, c.steps), expectedOf(c)) << c.name;
        ::close(p[0]);
    }
}

// The line is meant to span several reads of the descriptor. The CR and LF after it must still be
// dropped, and the Y behind them must be left for readKey.
TEST(ScriptedKeys, StreamKeysReadLinesLongerThanOneRead) {
    std::string longLine(10000, 'q');
    std::string script = longLine + "\r\nY";
    testing_support::TempDir dir;
    dir.write("script", script);
    int fd = ::open("script", O_RDONLY);
    ASSERT_GE(fd, 0);
    platform::StreamKeys keys(fd);
    EXPECT_EQ(keys.readLine(), longLine);
    EXPECT_EQ(keys.readKey(), 'Y');
    EXPECT_EQ(keys.readKey(), std::nullopt);
    ::close(fd);
}

// The LF in the script arrives as kEnter, and neither key leaves a mark on the screen.
TEST(ConsoleInput, KeysAreNotEchoed) {
    VirtualConsole con("y\n");
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readKey(), platform::kEnter);
    EXPECT_TRUE(con.screen().blank());
    EXPECT_EQ(con.unreadInput(), 0u);
}

// The limit of 4 cuts the returned text, not the reading. EFGHIJ is echoed and then dropped, so
// the next readLine starts at "next" and not in the rest of this line.
TEST(ConsoleInput, ALineIsCutToItsLengthButEchoedWhole) {
    VirtualConsole con("ABCDEFGHIJ\nnext\n");
    con.write("Name ? ");
    EXPECT_EQ(con.readLine(4), "ABCD");
    EXPECT_EQ(con.row(1), "Name ? ABCDEFGHIJ");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 2);
    EXPECT_EQ(con.readLine(), "next");
}

// The é becomes the single byte 0x82, and the euro sign, which code page 437 lacks, becomes a
// question mark. row() gives UTF-8 again, so the é is back in its Unicode form there.
TEST(ConsoleInput, TypedUtf8BecomesCodePage437) {
    VirtualConsole con("caf\u00E9 \u20AC\n");
    EXPECT_EQ(con.readLine(), "caf\x82 ?");
    EXPECT_EQ(con.row(1), "caf\u00E9 ?");
}

// A key source reports the end of input as nullopt, but the console throws, so a program that asks
// for more input cannot go on with a made-up answer.
TEST(ConsoleInput, EndOfScriptThrowsInputEnded) {
    {
        VirtualConsole con("a");
        EXPECT_EQ(con.readKey(), 'a');
        EXPECT_THROW(con.readKey(), platform::InputEnded);
    }
    {
        VirtualConsole con("line\n");
        EXPECT_EQ(con.readLine(), "line");
        EXPECT_THROW(con.readLine(), platform::InputEnded);
    }
    {
        VirtualConsole con;
        EXPECT_THROW(con.readLine(10), platform::InputEnded);
    }
}

// The echo runs to 127 characters or to the caller's limit if that is larger, and the returned
// text is cut to the caller's limit. With 25, the 200 x's give 25 returned and 127 echoed; with
// 130, both are 130.
TEST(ConsoleInput, LinesUpToTheirLimitAndTheTypingLimitOf127) {
    const std::string line200(200, 'x');
    const struct {
        const char* what;
        std::size_t maxLen;  // 0: the default
        std::size_t returned;
        std::size_t echoed;
    } cases[] = {
        {"default limit", 0, 127, 127},
        {"a short limit keeps the typing limit", 25, 25, 127},
        {"a limit above 127 is typed in full", 130, 130, 130},
        {"a limit longer than the line", 1000, 200, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole con(line200 + "\nnext\n");
        // Zero selects the overload without an argument; it is not passed on as a limit.
        std::string got = c.maxLen ? con.readLine(c.maxLen) : con.readLine();
        EXPECT_EQ(got, std::string(c.returned, 'x'));
        std::string echo;
        // The echo wraps at column 80, so the longest one, 200 characters, fills rows 1 and 2 and
        // 40 columns of row 3. Joining the three rows gives it back in one piece.
        for (int r = 1; r <= 3; ++r) echo += con.row(r);
        EXPECT_EQ(echo, std::string(c.echoed, 'x'));
        EXPECT_EQ(con.readLine(), "next");  // the rest of the long line was read past
    }
}

// Regression: a long scripted line was searched from its start again after
// every block that arrived, in time growing with the square of its length.
struct TrickleKeys : platform::ScriptedKeys {
    std::string script;
    // at is the offset of the next byte to deliver and piece the size of one block. at may end up
    // past the end of the script, which is why fill compares with >=.
    std::size_t at = 0, piece = 0;
    std::size_t unusedAtFill = 0;  // bytes still waiting, summed over every fill
    std::size_t largestBuffer = 0;
    TrickleKeys(std::string s, std::size_t p) : script(std::move(s)), piece(p) {}
    // Follows the contract of the base class: add bytes to buf_ and return true, or return false
    // at the end. The used bytes before pos_ are erased and pos_ is reset in the same step, since
    // otherwise pos_ would point into the wrong data.
    bool fill() override {
        // This must be counted before the erase below, while buf_ and pos_ still show what the
        // reader left unused.
        unusedAtFill += buf_.size() - pos_;
        if (at >= script.size()) return false;
        buf_.erase(0, pos_);
        pos_ = 0;
        // append stops at the end of the script, so the last block may be shorter than piece.
        buf_.append(script, at, piece);
        at += piece;
        largestBuffer = std::max(largestBuffer, buf_.size());
        return true;
    }
};

// The line of 1,048,576 bytes takes 256 blocks of 4096, and a last short block brings its CR and
// LF together with "after".
TEST(ScriptedKeys, LongAnswerLineWasSearchedAgainAtEveryBlock) {
    const std::string longLine(1 << 20, 'q');
    TrickleKeys keys(longLine + "\r\nafter\n", 4096);
    auto line = keys.readLine(100);
    EXPECT_EQ(line, std::string(100, 'q'));
    // Every byte was used before more were asked for, so none is looked at twice,
    // and the line is not held whole.
    EXPECT_EQ(keys.unusedAtFill, 0u);
    // A buffer never larger than one block shows that the characters beyond the limit of 100 are
    // dropped as they arrive.
    EXPECT_LE(keys.largestBuffer, 4096u);
    EXPECT_EQ(keys.readLine(100), "after");
    // Kept whole when there is room, with the CR before the LF dropped across blocks.
    TrickleKeys whole("abc\r\ndef", 4);
    // The blocks are "abc\r" and "\ndef". The CR ends the first one, so whether it belongs to the
    // line is known only when the next block brings the LF.
    EXPECT_EQ(whole.readLine(), "abc");
    EXPECT_EQ(whole.readLine(), "def");
    EXPECT_EQ(whole.readLine(), std::nullopt);
}

// A megabyte is more than a pipe normally holds, so the feeder has to go on writing while the keys
// are read. Reading must also run past the part beyond the limit of 10 to find "end".
TEST(ScriptedKeys, StreamKeysReadALineLongerThanAPipeHolds) {
    testing_support::PipeFeeder feed(std::string(1 << 20, 'z') + "\nend\n");
    ASSERT_TRUE(feed.ok());
    platform::StreamKeys keys(feed.readEnd());
    EXPECT_EQ(keys.readLine(10), std::string(10, 'z'));
    EXPECT_EQ(keys.readLine(10), "end");
    EXPECT_EQ(keys.readLine(10), std::nullopt);
}

TEST(ConsoleInput, KeyPressedTellsWhetherInputIsWaiting) {
    {
        SCOPED_TRACE("a script");
        VirtualConsole con("k");
        EXPECT_TRUE(con.keyPressed());
        EXPECT_EQ(con.readKey(), 'k');
        // At the end: "pressed", so that the next read ends the program instead of a poll loop.
        EXPECT_TRUE(con.keyPressed());
        EXPECT_THROW(con.readKey(), platform::InputEnded);
    }
    {
        SCOPED_TRACE("a pipe, looked at without taking from it");
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        platform::Console con(std::make_unique<platform::StreamKeys>(p[0]),
                              std::make_unique<platform::RecordingDisplay>());
        // The write end is open and nothing has been sent, so the check must answer at once and
        // not wait for a byte.
        EXPECT_FALSE(con.keyPressed());
        ASSERT_EQ(::write(p[1], "ab", 2), 2);
        EXPECT_TRUE(con.keyPressed());
        EXPECT_EQ(con.readKey(), 'a');
        EXPECT_TRUE(con.keyPressed());
        EXPECT_EQ(con.readKey(), 'b');
        EXPECT_FALSE(con.keyPressed());  // the bytes used are not seen again
        ::close(p[1]);
        // With the write end closed, a read would return at once with the end of input, and that
        // counts as pressed, as it does for a script.
        EXPECT_TRUE(con.keyPressed());
        EXPECT_THROW(con.readKey(), platform::InputEnded);
        ::close(p[0]);
    }
    {
        SCOPED_TRACE("a file");
        testing_support::TempDir dir;
        dir.write("in", "z");
        int fd = ::open("in", O_RDONLY);
        platform::Console con(std::make_unique<platform::StreamKeys>(fd),
                              std::make_unique<platform::RecordingDisplay>());
        EXPECT_TRUE(con.keyPressed());
        EXPECT_EQ(con.readKey(), 'z');
        EXPECT_TRUE(con.keyPressed());
        EXPECT_THROW(con.readKey(), platform::InputEnded);
        ::close(fd);
    }
}

// Positions count from 1. Text is cut at the right edge and does not wrap: "wxyz" at column 78
// fills columns 78 to 80 and loses its z. Bytes 0x07 and 0x0D appear as the code page 437
// characters • and ♪, without ringing the bell or moving the cursor.
TEST(ConsoleOutput, DirectWriteLeavesCursorAndAttributeAlone) {
    const struct {
        const char* what;
        int col, row;
        std::string text;
        std::string rowAfter;
    } cases[] = {
        {"inside the screen", 10, 2, "abc", std::string(9, ' ') + "abc"},
        {"cut at column 80", 78, 2, "wxyz", std::string(77, ' ') + "wxy"},
        {"control bytes are characters", 1, 2, "\x07\x0d", "\xE2\x80\xA2\xE2\x99\xAA"},
        {"outside the screen: nothing", 1, 26, "no", ""},
        {"column 0: nothing", 0, 2, "no", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole con;
        con.textColor(14);
        con.textBackground(1);
        con.gotoXY(5, 7);
        con.writeAt(c.col, c.row, c.text, 0x4F);
        EXPECT_EQ(con.row(2), c.rowAfter);
        EXPECT_EQ(con.whereX(), 5);
        EXPECT_EQ(con.whereY(), 7);
        // Background 1 in the high four bits and colour 14 in the low four make 0x1E. The 0x4F
        // passed to writeAt applies to the cells it writes and must not replace this.
        EXPECT_EQ(con.screen().attr(), 0x1E);
        EXPECT_EQ(con.log().bells, 0);
        // An empty rowAfter marks the cases that write nothing. They have no written cell to look
        // at, and in one of them the column is 0.
        if (!c.rowAfter.empty()) {
            EXPECT_EQ(con.attrAt(c.col, 2), 0x4F);
        }
        con.write("!");  // the program's own writing goes on where it was
        EXPECT_EQ(con.attrAt(5, 7), 0x1E);
    }
}

TEST(ConsoleOutput, CursorShapeIsRecorded) {
    VirtualConsole con;
    EXPECT_EQ(con.cursorShape(), platform::CursorShape::Default);
    con.setCursorShape(platform::CursorShape::Block);
    con.setCursorShape(platform::CursorShape::Hidden);
    con.setCursorShape(platform::CursorShape::Underline);
    EXPECT_EQ(con.cursorShape(), platform::CursorShape::Underline);
    // The log keeps each change in order, whereas cursorShape() tells just the last one.
    EXPECT_EQ(con.log().cursorShapes, (std::vector<platform::CursorShape>{platform::CursorShape::Block,
                                                                          platform::CursorShape::Hidden,
                                                                          platform::CursorShape::Underline}));
}

}  // namespace

namespace line_input {

using platform::kEnter;
using platform::kExtendedKey;
using platform::kHelpKey;
namespace scan = platform::scan;

// A cursor or function key is its scan code combined with the kExtendedKey flag, which is what
// tells it apart from a typed character.
constexpr int kLeft = kExtendedKey | scan::Left, kRight = kExtendedKey | scan::Right;
constexpr int kHome = kExtendedKey | scan::Home, kEnd = kExtendedKey | scan::End;
constexpr int kDel = kExtendedKey | scan::Del, kUp = kExtendedKey | scan::Up, kDown = kExtendedKey | scan::Down;
// Counts on the scan codes of the function keys following one another, so that F3 is two after F1.
constexpr int kF3 = kExtendedKey | (scan::F1 + 2);

// Joins runs of typed text and single key codes into one list, so a case reads in the order the
// keys are pressed.
std::vector<int> keys(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<int> text(std::string_view s) { return platform::typedText(s); }

// A VirtualConsole made from a string reads a script; one made from a list of key codes acts as a
// keyboard. Both ways must turn a tab into one blank and not advance to a tab stop.
TEST(ConsoleInput, ATabInALineIsABlank) {
    {
        SCOPED_TRACE("scripted");
        VirtualConsole con("sum\tc1\n1\t2 3\n");
        EXPECT_EQ(con.readLine(), "sum c1");
        EXPECT_EQ(con.readLine(), "1 2 3");
    }
    {
        SCOPED_TRACE("typed");
        VirtualConsole con(text("sum\tc1\n"));
        EXPECT_EQ(con.readLine(), "sum c1");
        EXPECT_EQ(con.row(1), "sum c1");
    }
}

// F3 takes the last line from the cursor's column on: after "dx" it adds "sc c1" of "desc c1",
// giving "dxsc c1". Going up keeps the unfinished text, so "pri", up, down and "n" give "prin".
TEST(LineEditor, KeysEditTheLineAndRecallEarlierOnes) {
    const struct {
        const char* what;
        std::vector<std::string> before;  // lines typed earlier
        std::vector<int> keys;
        std::string line;
    } cases[] = {
        {"typed as it stands", {}, text("desc c1\n"), "desc c1"},
        {"left then insert", {}, keys({text("dsc"), {kLeft, kLeft}, text("e\n")}), "desc"},
        {"home, end", {}, keys({text("esc c1"), {kHome}, text("d"), {kEnd}, text("2\n")}), "desc c12"},
        {"delete at the cursor", {}, keys({text("deesc"), {kHome, kRight, kDel}, text("\n")}), "desc"},
        {"backspace before the cursor", {}, keys({text("dexsc"), {kLeft, kLeft}, {platform::kBackspace}, text("\n")}), "desc"},
        {"delete and backspace at the ends do nothing", {}, keys({text("ab"), {kDel, kHome, platform::kBackspace, kLeft}, text("\n")}), "ab"},
        {"right stops at the end", {}, keys({text("a"), {kRight, kRight}, text("b\n")}), "ab"},
        {"a tab is a blank", {}, keys({text("sum\tc1\n")}), "sum c1"},
        {"up recalls the last", {"set c1", "desc c1"}, {kUp, kEnter}, "desc c1"},
        {"up twice the one before", {"set c1", "desc c1"}, {kUp, kUp, kEnter}, "set c1"},
        {"up stops at the first", {"set c1", "desc c1"}, {kUp, kUp, kUp, kEnter}, "set c1"},
        {"down comes back to what was typed", {"set c1"}, keys({text("pri"), {kUp, kDown}, text("n\n")}), "prin"},
        {"a recalled line can be edited", {"desc c1"}, keys({{kUp, platform::kBackspace}, text("2\n")}), "desc c2"},
        {"F3 repeats the last", {"set c1", "hist c1"}, {kF3, kEnter}, "hist c1"},
        {"F3 copies the rest from the cursor", {"desc c1"}, keys({text("dx"), {kF3}, text("\n")}), "dxsc c1"},
        {"F3 without history does nothing", {}, keys({{kF3}, text("x\n")}), "x"},
        {"ESC is the way out, as in every line", {"desc c1"}, keys({text("ab"), {platform::kEscape}}), "\x1b"},
        {"other extended keys are not typed", {}, keys({text("a"), {kExtendedKey | scan::PgUp}, text("b\n")}), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole con(c.keys);
        platform::LineHistory history;
        for (const auto& l : c.before) history.add(l);
        con.write("Command ?  ");
        EXPECT_EQ(con.readLine(130, history), c.line);
        // ESC gives back a line that holds just the escape character. It is not a line that was
        // typed to its end, so the checks of the screen and the history are left out for it.
        if (c.line != "\x1b") {
            // What is on the screen is the line read, and the cursor is on the next row.
            EXPECT_EQ(con.row(1), "Command ?  " + c.line);
            EXPECT_EQ(con.whereY(), 2);
            // A recalled line becomes the newest entry again: after "set c1" and "desc c1",
            // recalling "set c1" puts it last.
            EXPECT_EQ(history.at(history.size() - 1), c.line);
        }
    }
}

// The prompt takes 11 columns, so with the inserted a there are 112 characters: 80 on one row and
// 32 on the next. Starting on row 25, the wrap scrolls the screen once and ENTER once more, which
// leaves the text on rows 23 and 24. Home and the insertion must allow for the first scroll.
TEST(LineEditor, ALineLongerThanTheRowWrapsAndScrollsWithTheCursor) {
    std::string longLine(100, 'x');
    VirtualConsole con(keys({text(longLine), {kHome}, text("a"), {kEnd}, text("\n")}));
    platform::LineHistory history;
    con.gotoXY(1, 25);
    con.write("Command ?  ");
    EXPECT_EQ(con.readLine(130, history), "a" + longLine);
    EXPECT_EQ(con.row(23), "Command ?  a" + std::string(68, 'x'));
    EXPECT_EQ(con.row(24), std::string(32, 'x'));
}

// The second UP replaces a line of 13 characters with one of a single character, so the other 12
// cells must be blanked. An empty line is not kept in the history.
TEST(LineEditor, ShorterRecalledLinesLeaveNoTrace) {
    platform::LineHistory history;
    history.add("a");
    history.add("prin c1 c2 c3");
    history.add("prin c1 c2 c3");  // the same again is kept once
    history.add("");
    EXPECT_EQ(history.size(), 2u);
    VirtualConsole con(std::vector<int>{kUp, kUp, kEnter});
    EXPECT_EQ(con.readLine(130, history), "a");
    EXPECT_EQ(con.row(1), "a");
}

TEST(LineEditor, ScriptedLinesAreReadAsEveryLine) {
    VirtualConsole con("desc\tc1\n");
    platform::LineHistory history;
    EXPECT_EQ(con.readLine(130, history), "desc c1");
}

TEST(HelpKey, DrawsTheHelpOverTheScreenAndPutsEveryCellBack) {
    VirtualConsole con(keys({{kHelpKey, 'q'}, text("ab\n")}));
    con.setProgramHelp({"PX-TEST: a program for this test", "Ctrl-C ends PX-TEST."});
    con.textBackground(1);
    con.textColor(15);
    con.clearScreen();
    // Each row gets its own letter and colour, so a row put back in the wrong place or with the
    // wrong attribute would be noticed.
    for (int r = 1; r <= 25; ++r) con.writeAt(1, r, std::string(80, static_cast<char>('A' + r % 26)), 0x10 + r % 16);
    con.gotoXY(7, 12);
    con.setCursorShape(platform::CursorShape::Block);
    platform::Screen before = con.screen();
    std::vector<std::string> shown;
    platform::CursorShape shapeShown{};
    int calls = 0;
    // The callback runs at each wait for a key. The first wait belongs to the question and takes
    // the help key, so the second finds the help drawn.
    con.onKeyWait([&] {
        if (++calls == 2) {  // the help is up, waiting for its key
            shown = con.rows();
            shapeShown = con.cursorShape();
        }
    });
    platform::HelpScope help(con, {"The answer is two letters.", "ESC is the way back."});
    EXPECT_EQ(con.readLine(), "ab");
    // Stops here if the second wait never came, since the searches below would then fail for a
    // misleading reason.
    ASSERT_FALSE(shown.empty());
    const std::string all = [&] {
        std::string s;
        for (const auto& r : shown) s += r + "\n";
        return s;
    }();
    for (const char* part : {"PX-TEST: a program for this test", "This question takes a line", "ENTER",
                             "The answer is two letters.", "ESC is the way back.", "Ctrl-C ends PX-TEST.", "F12",
                             "Any key closes this help"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    EXPECT_EQ(shapeShown, platform::CursorShape::Hidden);
    // After it: every cell and the cursor as before, then the typed answer.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            if (r != 12 || c < 7 || c > 8) {
                // Columns 7 and 8 of row 12 are skipped because the answer "ab" is echoed there.
                // ENTER moves the cursor to row 13 without scrolling, so the other cells can be
                // compared in place.
                EXPECT_EQ(con.screen().at(c, r), before.at(c, r)) << c << "," << r;
            }
    EXPECT_EQ(con.row(12).substr(6, 2), "ab");
    EXPECT_EQ(con.cursorShape(), platform::CursorShape::Block);
}

// While the help is up, another help key just closes it and does not open it again. Neither of the
// two reaches the program, so 'y' is the answer.
TEST(HelpKey, OneKeyQuestionsSayTheyTakeOneKeyAndTheKeyAfterTheHelpIsTheQuestions) {
    VirtualConsole con(std::vector<int>{kHelpKey, kHelpKey, 'y'});
    std::vector<std::string> lines;
    int calls = 0;
    con.onKeyWait([&] {
        if (++calls == 2) lines = con.helpLines();
    });
    EXPECT_EQ(con.readKey(), 'y');  // the second F1 closed the help
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "This question takes one key; no ENTER is needed.");
    for (const auto& l : lines) EXPECT_LE(l.size(), platform::Console::kHelpWidth);
}

TEST(HelpKey, ScriptedInputNeverShowsHelp) {
    // The bytes of F1's escape sequence are characters in a script.
    VirtualConsole con("\x1bOP\n");
    // The escape byte is left out of a scripted line, while the O and P after it are ordinary
    // text.
    EXPECT_EQ(con.readLine(), "OP");
    // Showing the help hides the cursor, which would be logged, so an empty list shows that no
    // help was drawn.
    EXPECT_EQ(con.log().cursorShapes.size(), 0u);
}

}  // namespace line_input
