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

#include "platform/console.h"
#include "platform/virtual_console.h"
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

TEST(Transcript, ClearingABlankScreenWritesNothing) {
    VirtualConsole con;
    con.clearScreen();
    con.textBackground(1);
    con.clearScreen();  // blue now, still blank
    EXPECT_EQ(con.log().text(), "");
    con.writeLine("x");
    con.clearScreen();
    con.clearScreen();
    EXPECT_EQ(con.log().text(), "x\n\f\n");
}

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
    EXPECT_EQ(con.transcript(), "first\n\f\n\n         last\n\f\n");
    EXPECT_EQ(con.pages(), (std::vector<std::string>{"first\n", "\n         last\n"}));
    EXPECT_EQ(con.log().text(), "first\n\f\n");
    con.finish();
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
struct Step {
    Op op;
    std::optional<std::string> expected;  // a key as a one-byte string; nullopt: end of input
};

std::vector<std::optional<std::string>> runSteps(platform::KeySource& keys, const std::vector<Step>& steps) {
    std::vector<std::optional<std::string>> got;
    for (const Step& s : steps) {
        if (s.op == Op::Key) {
            auto k = keys.readKey();
            got.push_back(k ? std::optional<std::string>(std::string(1, static_cast<char>(*k))) : std::nullopt);
        } else {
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

const std::vector<ScriptCase>& scriptCases() {
    const std::string enter(1, static_cast<char>(platform::kEnter));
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

TEST(ConsoleInput, KeysAreNotEchoed) {
    VirtualConsole con("y\n");
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readKey(), platform::kEnter);
    EXPECT_TRUE(con.screen().blank());
    EXPECT_EQ(con.unreadInput(), 0u);
}

TEST(ConsoleInput, ALineIsCutToItsLengthButEchoedWhole) {
    VirtualConsole con("ABCDEFGHIJ\nnext\n");
    con.write("Name ? ");
    EXPECT_EQ(con.readLine(4), "ABCD");
    EXPECT_EQ(con.row(1), "Name ? ABCDEFGHIJ");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 2);
    EXPECT_EQ(con.readLine(), "next");
}

TEST(ConsoleInput, TypedUtf8BecomesCodePage437) {
    VirtualConsole con("caf\u00E9 \u20AC\n");
    EXPECT_EQ(con.readLine(), "caf\x82 ?");
    EXPECT_EQ(con.row(1), "caf\u00E9 ?");
}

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

}  // namespace
