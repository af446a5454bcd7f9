/*
 * Exercises the terminal back end from both ends: key bytes are decoded from strings and from a
 * pipe, modes and sizes are read from a pseudo-terminal, and display output goes through a pipe
 * into a terminal model. The display tests edit a Console, flush it, drain the pipe, feed the
 * bytes to the model and compare that with the Console's own screen. After its first frame the
 * display sends only changes, so the model must receive the output complete and in order, or later
 * comparisons fail.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"

namespace {

using platform::kExtendedKey;
using pty_harness::VtScreen;

// The flag keeps scan codes apart from characters: Up has scan code 72, which is also the letter
// 'H'.
constexpr int E(int scanCode) { return kExtendedKey | scanCode; }
constexpr int kUp = E(72), kDown = E(80), kLeft = E(75), kRight = E(77), kHome = E(71), kEnd = E(79),
              kIns = E(82), kDel = E(83), kPgUp = E(73), kPgDn = E(81);
// The scan codes come in two runs: F1 to F10 are 59 to 68, while F11 and F12 are 133 and 134.
constexpr int F(int n) { return n <= 10 ? E(58 + n) : E(133 + (n - 11)); }

// Decodes into a fresh list and reports how many bytes were taken. With final false an unfinished
// sequence at the end is left to the caller; with final true no more bytes will come, and the tail
// is taken as it stands.
std::vector<int> decodeAll(std::string_view bytes, bool final, std::size_t* used = nullptr) {
    std::vector<int> keys;
    std::size_t n = platform::decodeKeys(bytes, final, keys);
    if (used) *used = n;
    return keys;
}

// ---- decoding ----

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

TEST(DecodeKeys, CompleteInputIsDecodedWhole) {
    // Some literals are split, as in "\x80" "a", because a hex digit right after the escape would
    // be read as part of it. In "\x1b[1;5A" the parameters 1 and 5 are passed over and the final A
    // alone gives Up.
    const std::vector<KeyCase> cases = {
        {"ascii", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
        {"tab and control keys pass through", "\t\x01\x1a", {9, 1, 26}},
        {"CR and LF are Enter", "\r\n", {13, 13}},
        {"DEL and BS are Backspace", "\x7f\x08", {8, 8}},
        {"UTF-8 with a code page 437 form", "\xc3\xa9\xc3\xbc\xe2\x96\x91\xc2\xa0", {0x82, 0x81, 0xB0, 0xFF}},
        {"UTF-8 without one", "\xe2\x82\xac\xf0\x9f\x98\x80", {'?', '?'}},
        {"bytes that are not UTF-8", "\xff\x80" "a", {'?', '?', 'a'}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
        {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
        {"Home and End, cursor forms", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
        {"Home and End, tilde forms", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {kHome, kEnd, kHome, kEnd}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
        {"F6-F12 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {F(6), F(7), F(8), F(9), F(10), F(11), F(12)}},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
        {"modifiers are dropped", "\x1b[1;5A\x1b[1;2D\x1b[3;5~\x1b[1;3H\x1b[15;2~\x1b[1;2P\x1b[24;6~",
         {kUp, kLeft, kDel, kHome, F(5), F(1), F(12)}},
        {"rxvt shifted and control forms", "\x1b[a\x1bOd\x1b[5^\x1b[6@", {kUp, kLeft, kPgUp, kPgDn}},
        {"ESC before an ordinary byte is two keys", "\x1bx\x1b\x1b[A", {27, 'x', 27, kUp}},
        {"unknown CSI swallowed", "\x1b[99~a\x1b[1;5Xb\x1b[200~c", {'a', 'b', 'c'}},
        {"terminal replies swallowed", "\x1b[?1;2c\x1b[>0;95;0c" "d", {'d'}},
        {"unknown SS3 and linux forms swallowed", "\x1bOz\x1b[[Ze", {'e'}},
        {"broken-off CSI keeps the byte that broke it", "\x1b[1\r", {13}},
        {"a new ESC breaks a CSI off", "\x1b[1\x1b[B", {kDown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t used = 0;
        EXPECT_EQ(decodeAll(c.bytes, false, &used), c.keys);
        // Everything must be used although more input may come. A swallowed sequence gives no key
        // but still counts as used; otherwise it would stay at the front and hold up the keys
        // behind it.
        EXPECT_EQ(used, c.bytes.size());
    }
}

struct PartialCase {
    const char* name;
    std::string bytes;
    // Also the index where the unfinished tail begins: in "a\x1b[" the 'a' is taken and the count
    // is 1.
    std::size_t usedWhenMoreMayCome;
    std::vector<int> keysWhenMoreMayCome;
    std::vector<int> keysAtEnd;  // final: everything is taken as it stands
};

TEST(DecodeKeys, IncompleteTailWaitsUnlessFinal) {
    const std::vector<PartialCase> cases = {
        {"lone ESC", "\x1b", 0, {}, {27}},
        {"ESC after keys", "ab\x1b", 2, {'a', 'b'}, {'a', 'b', 27}},
        {"CSI without final", "a\x1b[", 1, {'a'}, {'a', 27, '['}},
        {"CSI with parameters", "\x1b[1;5", 0, {}, {27, '[', '1', ';', '5'}},
        {"SS3 without final", "\x1bO", 0, {}, {27, 'O'}},
        {"linux form without final", "\x1b[[", 0, {}, {27, '[', '['}},
        {"split UTF-8", "x\xe2\x96", 1, {'x'}, {'x', '?', '?'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t used = 99;
        EXPECT_EQ(decodeAll(c.bytes, false, &used), c.keysWhenMoreMayCome);
        EXPECT_EQ(used, c.usedWhenMoreMayCome);
        // This call gets the whole input again, not just the tail, so keysAtEnd repeats the keys
        // that were complete the first time. At the end each byte of a broken sequence stands for
        // itself: ESC and '[' become 27 and '[', and a split UTF-8 character gives a question mark
        // per byte.
        EXPECT_EQ(decodeAll(c.bytes, true, &used), c.keysAtEnd);
        EXPECT_EQ(used, c.bytes.size());
    }
}

// Bytes arriving one at a time must give the same keys as all at once.
TEST(DecodeKeys, ByteAtATimeMatchesWhole) {
    const std::string stream = "a\x1b[1;5A\xc3\xa9\x1bOP\x1b[[B\x1b[99~\r\x1b[24~\xe2\x96\x91z";
    const std::vector<int> expected = {'a', kUp, 0x82, F(1), F(2), 13, F(12), 0xB0, 'z'};
    std::string pending;
    std::vector<int> keys;
    for (char c : stream) {
        pending += c;
        // Used bytes are dropped and the tail waits for the next one, while decodeKeys keeps
        // appending to the same list. For "\x1b[1;5A" six calls in a row use nothing until the 'A'
        // completes the key if the ESC is still waiting.
        pending.erase(0, platform::decodeKeys(pending, false, keys));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(keys, expected);
}

// ---- key source on a descriptor ----

struct Pipe {
    // -1 marks an end that is not open, so closeWrite can be called by a test and again by the
    // destructor without closing a descriptor twice.
    int r = -1, w = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            r = fds[0];
            w = fds[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (r >= 0) ::close(r);
    }
    // ASSERT returns from this function only; the test that called it goes on after a short write.
    void write(std::string_view s) const { ASSERT_EQ(::write(w, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // With the only write end closed, the reader gets the bytes still in the pipe and then the end
    // of input.
    void closeWrite() {
        if (w >= 0) ::close(w);
        w = -1;
    }
    // Everything written so far (the read end is non-blocking).
    std::string drain() const {
        ::fcntl(r, F_SETFL, ::fcntl(r, F_GETFL) | O_NONBLOCK);
        // The loop below stops when read returns -1 on an empty pipe or 0 after the write end is
        // closed. In blocking mode an empty pipe with an open write end would hang the test.
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(r, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
};

TEST(TerminalKeys, DecodesWhatArrivesAndEndsWithInput) {
    Pipe p;
    auto keys = platform::makeTerminalKeys(p.r);
    EXPECT_TRUE(keys->interactive());
    // Nothing has been written yet, so the poll must return at once instead of waiting for input.
    EXPECT_FALSE(keys->keyWaiting());
    p.write("\x1b[Bq\xc3\xa9");
    // Polling may decode ahead but must not lose the key: the next read still returns Down. The
    // two bytes of the accented letter then come out as the single key 0x82.
    EXPECT_TRUE(keys->keyWaiting());
    EXPECT_EQ(keys->readKey(), kDown);
    EXPECT_EQ(keys->readKey(), 'q');
    EXPECT_EQ(keys->readKey(), 0x82);
    // An ESC with nothing after it is the Escape key once the short wait is over.
    p.write("\x1b");
    EXPECT_EQ(keys->readKey(), 27);
    p.write("\x1b[");
    // Closing the pipe settles the unfinished "\x1b[": no final byte can follow, so its two bytes
    // are delivered as separate keys before the end is reported.
    p.closeWrite();
    EXPECT_EQ(keys->readKey(), 27);
    EXPECT_EQ(keys->readKey(), '[');
    EXPECT_EQ(keys->readKey(), std::nullopt);
    // A program polling for a key must hear of the end, too.
    EXPECT_TRUE(keys->keyWaiting());
}

TEST(TerminalKeys, SwallowedSequenceIsNoKeyWaiting) {
    Pipe p;
    auto keys = platform::makeTerminalKeys(p.r);
    p.write("\x1b[?1;2c");
    // Readable bytes are not enough to report a key. The reply has to be decoded first, or a
    // program would be told of a key and then block in readKey.
    EXPECT_FALSE(keys->keyWaiting());
    p.write("k");
    EXPECT_EQ(keys->readKey(), 'k');
}

// ---- terminal modes and size ----

struct Pty {
    int master = -1, slave = -1;
    explicit Pty(int cols = 80, int rows = 25) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::openpty(&master, &slave, nullptr, nullptr, &ws);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    termios modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
};

TEST(TerminalModes, RawModeKeepsSignalsAndRestoresTheOriginal) {
    Pty pty;
    // The descriptors stay -1 if no pseudo-terminal could be opened, and nothing below would mean
    // anything then.
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    // modes() returns zeroed modes when they cannot be read; echo would then look switched off
    // from the start.
    ASSERT_TRUE(before.c_lflag & ECHO);
    platform::enterRawMode(pty.slave);
    platform::enterRawMode(pty.slave);  // a second call must not take raw mode as the original
    termios raw = pty.modes();
    EXPECT_FALSE(raw.c_lflag & ECHO);
    // Without ICANON and with VMIN 1, a read returns as soon as one byte is there instead of
    // waiting for a whole line. ISIG stays on so that the interrupt key still raises its signal.
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_TRUE(raw.c_lflag & ISIG);
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    platform::restoreTerminal();
    termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
    platform::restoreTerminal();  // again: harmless
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
}

TEST(TerminalModes, SizeOfATerminalAndOfAPipe) {
    Pty pty(132, 43);
    auto sz = platform::terminalSize(pty.slave);
    EXPECT_EQ(sz.cols, 132);
    EXPECT_EQ(sz.rows, 43);
    Pipe p;
    // A pipe has no window size, and zero in both fields is how the caller learns that.
    sz = platform::terminalSize(p.w);
    EXPECT_EQ(sz.cols, 0);
    EXPECT_EQ(sz.rows, 0);
}

// ---- ANSI display ----

// A console drawing into a pipe, and a terminal model reading from it.
struct AnsiFixture : ::testing::Test {
    // The pipe is declared before the console because members are destroyed in reverse order: the
    // write end must still be open while the console goes away.
    Pipe pipe;
    std::unique_ptr<platform::Console> con =
        std::make_unique<platform::Console>(std::make_unique<platform::StringKeys>(""), platform::makeAnsiDisplay(pipe.w));
    VtScreen vt;

    // The bytes are returned for checks on the output itself and also fed to the model, which has
    // to see every frame to stay in step.
    std::string present() {
        con->flush();
        std::string out = pipe.drain();
        vt.feed(out);
        return out;
    }
    std::string finish() {
        con->finish();
        std::string out = pipe.drain();
        vt.feed(out);
        return out;
    }
    // Every cell of the terminal model against the screen model.
    void expectTerminalShowsScreen() {
        const auto& s = con->screen();
        // Wrong cells are all counted, but only the first five are reported by position; the
        // counter rises only on a mismatch because it comes after the &&.
        int wrong = 0;
        for (int r = 1; r <= platform::Screen::kRows; ++r)
            for (int c = 1; c <= platform::Screen::kCols; ++c) {
                std::string shown;
                VtScreen::appendUtf8(shown, vt.at(c, r).ch);
                if ((shown != platform::cp437ToUtf8(s.at(c, r).ch) || vt.attr(c, r) != s.at(c, r).attr) && ++wrong <= 5)
                    ADD_FAILURE() << "cell " << c << "," << r;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(vt.cursorCol(), s.col());
        EXPECT_EQ(vt.cursorRow(), s.row());
        EXPECT_TRUE(vt.cursorVisible());
    }
};

// Printable text of an output with the escape sequences taken out.
std::string printable(std::string_view out) {
    // Keeps the visible bytes: "\x1b[12;40HZ" becomes "Z". Control characters such as the bell are
    // dropped as well.
    std::string s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            // Both ESC and '[' are stepped over first, since '[' itself lies in the range 0x40 to
            // 0x7E that ends a sequence. The inner loop stops on the final byte and the for loop
            // then passes it.
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
        } else if (static_cast<unsigned char>(out[i]) >= 0x20) {
            s += out[i];
        }
    }
    return s;
}

TEST_F(AnsiFixture, ColoursAsSixteenColourSgr) {
    // PC colours run black, blue, green, cyan, red, magenta, brown, grey; ANSI has red and blue swapped.
    const struct {
        std::uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x1F, "\x1b[0;97;44m"},    // white on blue
        {0x07, "\x1b[0;37;40m"},    // grey on black
        {0x4E, "\x1b[0;93;41m"},    // yellow on red
        {0x71, "\x1b[0;34;47m"},    // blue on grey
        {0x23, "\x1b[0;36;42m"},    // cyan on green
        {0x56, "\x1b[0;33;45m"},    // brown on magenta
        {0x6C, "\x1b[0;91;43m"},    // light red on brown
        {0x39, "\x1b[0;94;46m"},    // light blue on cyan
        {0xF0, "\x1b[0;30;47;5m"},  // blinking black on grey
    };
    // The cells stand side by side with a different attribute each, so every X needs its own
    // colour sequence directly before it. For 0x4E, background 4 (red) becomes 41 and foreground
    // 14 (yellow) becomes 93. The leading 0 clears what the cell before had set, blink included.
    int col = 1;
    for (const auto& c : cases) {
        con->screen().setAttr(c.attr);
        con->gotoXY(col, 3);
        con->write("X");
        ++col;
    }
    std::string out = present();
    for (const auto& c : cases) {
        // Skips the ESC, so that the trace shows readable text.
        SCOPED_TRACE(c.sgr + 1);
        EXPECT_NE(out.find(std::string(c.sgr) + "X"), std::string::npos);
    }
    expectTerminalShowsScreen();
}

TEST_F(AnsiFixture, FirstPresentDrawsEverythingThenOnlyChanges) {
    con->textBackground(1);
    con->textColor(15);
    con->clearScreen();
    con->gotoXY(3, 2);
    con->write("\xc9\xcd\xbb Title \xb0\xb1\xb2");  // box corners and shades
    con->gotoXY(1, 25);
    // Up to the corner cell, which a full draw writes too: the terminal must not scroll.
    con->write(std::string(79, '\xdb'));
    con->gotoXY(5, 10);
    // The model starts with foreign text, colours and cursor position, which the first frame must
    // cover completely without assuming an empty terminal.
    vt.feed("\x1b[33;41mwhatever the shell had left\r\n$ ");
    std::string out = present();
    EXPECT_EQ(vt.row(2), "  ╔═╗ Title ░▒▓");
    // Nothing was written to this corner; its colour comes from the cleared screen, so blank cells
    // must be drawn too.
    EXPECT_EQ(vt.attr(80, 1), 0x1F);
    expectTerminalShowsScreen();

    EXPECT_EQ(present(), "");  // nothing changed, nothing written

    con->gotoXY(40, 12);
    con->write("Z");
    out = present();
    EXPECT_EQ(printable(out), "Z");
    // Forty bytes leave room to move the cursor, set a colour and draw one cell, but not to redraw
    // a row of 80.
    EXPECT_LT(out.size(), 40u);
    expectTerminalShowsScreen();

    con->screen().setAttr(0x4E);  // a change of colour only
    con->gotoXY(40, 12);
    con->write("Z");
    out = present();
    EXPECT_EQ(printable(out), "Z");
    expectTerminalShowsScreen();
}

TEST_F(AnsiFixture, RandomEditsAndScrollingStayInStep) {
    // The fixed seed makes a failing round repeatable, and the trace gives its number.
    std::mt19937 rng(12345);
    present();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int edits = static_cast<int>(rng() % 30);
        for (int e = 0; e < edits; ++e) {
            con->screen().setAttr(static_cast<std::uint8_t>(rng()));
            con->gotoXY(static_cast<int>(rng() % 80) + 1, static_cast<int>(rng() % 25) + 1);
            // Up to 11 characters from a random position may run past column 80 or past the
            // corner, so wraps and unplanned scrolls are covered too.
            std::string text(rng() % 12, ' ');
            // Gives bytes 32 to 255 only; a control character would move the cursor instead of
            // filling a cell.
            for (char& ch : text) ch = static_cast<char>(32 + rng() % 224);
            con->write(text);
        }
        // Rounds 3, 10, 17 and so on force a scroll from row 25, with random cells above it that
        // all move up. In round 38 a clearEol follows as well.
        if (round % 7 == 3) {
            con->gotoXY(1, 25);
            con->write("scrolled\r\n");
        }
        if (round % 11 == 5) con->clearEol();
        present();
        expectTerminalShowsScreen();
        // The model stays wrong after a failure, so further rounds would mostly repeat it.
        if (HasFailure()) break;
    }
}

TEST_F(AnsiFixture, BellSoundsAtThePresent) {
    // The full first frame is taken out of the way here, so the next output belongs to the bell.
    present();
    con->write("\a");
    std::string out = present();
    EXPECT_NE(out.find('\a'), std::string::npos);
    EXPECT_EQ(vt.bells(), 1);
    EXPECT_EQ(vt.row(1), "");  // a bell shows nothing
}

TEST_F(AnsiFixture, PollRedrawsDuringLongWork) {
    present();
    con->gotoXY(1, 5);
    con->write("working");
    // The loop never calls flush, so only poll can produce the output, and it need not do so on
    // its first call. The deadline keeps a display that never redraws from hanging the test; the
    // row check then fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string out;
    while (out.empty() && std::chrono::steady_clock::now() < deadline) {
        con->poll();
        out = pipe.drain();
    }
    vt.feed(out);
    EXPECT_EQ(vt.row(5), "working");
}

TEST_F(AnsiFixture, UntouchedScreenLeavesTheTerminalAlone) { EXPECT_EQ(finish(), ""); }

struct FinishCase {
    const char* name;
    std::vector<int> contentRows;  // rows given some text
    int cursorCol, cursorRow;
    int promptRow;  // where the terminal's cursor ends
};

// The prompt goes one row below the last row used. The cursor's row counts as used unless the
// cursor is in column 1: at column 5 of row 12 the prompt goes to 13, but at column 1 of row 4
// after three rows of text it stays on 4.
TEST(AnsiFinish, PromptGoesBelowWhatWasUsed) {
    const FinishCase cases[] = {
        {"cursor at the start of the line after the text", {1, 2, 3}, 1, 4, 4},
        {"cursor inside the last line", {1, 2, 3}, 9, 3, 4},
        {"cursor far below the text", {1}, 5, 12, 13},
        {"text below the cursor", {20}, 1, 2, 21},
        {"last row used: the terminal scrolls", {25}, 3, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        VtScreen vt;
        {
            // The console is gone before the pipe is read, so anything its destructor might write
            // after finish() would reach the model too.
            platform::Console con(std::make_unique<platform::StringKeys>(""), platform::makeAnsiDisplay(pipe.w));
            // Drawing in colours other than 0x07 makes the reset checked below visible.
            con.screen().setAttr(0x1E);
            for (int r : c.contentRows) {
                con.gotoXY(1, r);
                con.write("row " + std::to_string(r));
            }
            con.gotoXY(c.cursorCol, c.cursorRow);
            con.finish();
        }
        std::string out = pipe.drain();
        vt.feed(out);
        EXPECT_EQ(vt.cursorRow(), c.promptRow);
        EXPECT_EQ(vt.cursorCol(), 1);
        EXPECT_EQ(vt.currentAttr(), 0x07);  // colours reset for the shell
        EXPECT_TRUE(vt.cursorVisible());
        int last = c.contentRows.back();
        // What was on the screen stays there (one row up where the terminal scrolled).
        int shift = c.promptRow == 25 && last == 25 ? 1 : 0;
        // With row 25 used the terminal scrolls by one, so "row 25" is looked for on row 24 and
        // the prompt's row must be empty.
        EXPECT_EQ(vt.row(last - shift), "row " + std::to_string(last));
        EXPECT_EQ(vt.row(c.promptRow), "");
    }
}

TEST_F(AnsiFixture, CursorShapeAsTheCursorStyleSequenceAndPutBackAtTheEnd) {
    using platform::CursorShape;
    present();
    // Hidden expects style 3 from the step before it: hiding changes visibility, not shape. The
    // Block after it must both show the cursor again and set its shape.
    const struct {
        CursorShape shape;
        int style;  // DECSCUSR: 1 blinking block, 3 blinking underline
        bool visible;
    } steps[] = {
        {CursorShape::Block, 1, true},
        {CursorShape::Underline, 3, true},
        {CursorShape::Hidden, 3, false},
        {CursorShape::Block, 1, true},
    };
    for (const auto& st : steps) {
        con->setCursorShape(st.shape);
        present();
        EXPECT_EQ(vt.cursorStyle(), st.style);
        EXPECT_EQ(vt.cursorVisible(), st.visible);
    }
    con->setCursorShape(CursorShape::Hidden);
    con->gotoXY(3, 3);
    con->write("drawn while hidden");
    present();
    EXPECT_FALSE(vt.cursorVisible());  // a frame does not show a hidden cursor
    EXPECT_EQ(vt.row(3), "  drawn while hidden");
    finish();
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorStyle(), 0);  // the terminal's own shape back
}

// Regression: the pseudo-terminal tests read cells before the frame had
// drawn them. A frame hides the cursor first and shows it last (after its
// bell), so a shown cursor with the awaited text means the frame is whole.
TEST_F(AnsiFixture, HalfDrawnFrameWasTakenForTheWholeScreen) {
    // Takes the first frame out of the pipe, so that only the second one is examined below.
    // Clearing to background 1 then changes every cell, which makes that frame a full redraw.
    present();
    con->textBackground(1);
    con->textColor(15);
    con->clearScreen();
    con->gotoXY(30, 2);
    con->write("TITLE");
    con->gotoXY(1, 4);
    con->write("Prompt: \a");
    con->flush();
    const std::string out = pipe.drain();
    int whole = 0;
    // Replays every prefix of the frame on a fresh model, as a reader might see it when the bytes
    // arrive in pieces.
    for (std::size_t k = 0; k <= out.size(); ++k) {
        VtScreen v;
        v.feed(out.substr(0, k));
        // This is the condition a waiting reader uses. Wherever it holds, the last cell, the bell
        // and the cursor must already be in their final state; "Prompt: " has eight characters, so
        // the cursor stands in column 9.
        if (!(v.cursorVisible() && v.contains("Prompt:"))) continue;
        ++whole;
        SCOPED_TRACE(k);
        EXPECT_EQ(v.attr(80, 25), 0x1F);
        EXPECT_EQ(v.bells(), 1);
        EXPECT_EQ(v.cursorRow(), 4);
        EXPECT_EQ(v.cursorCol(), 9);
        if (HasFailure()) break;
    }
    EXPECT_EQ(whole, 1);  // only the complete output
}

}  // namespace
