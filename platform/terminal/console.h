// The console a program talks to: the screen model plus a key source and a
// display back end. Programs take a Console& so that tests can run whole
// dialogues in-process on a virtual one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/handover.h"
#include "platform/terminal/screen.h"

namespace platform {

// Extended keys (arrows, function keys, ...) come as kExtendedKey | scan code,
// the code the old keyboard sent after a zero byte.
constexpr int kExtendedKey = 0x100;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;
namespace scan {
constexpr int F1 = 59, F10 = 68, F11 = 133, F12 = 134;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Ins = 82, Del = 83;
}  // namespace scan

// The print-screen key of this system: while the simulated machine holds a
// resident capture program, it copies the screen's characters into that
// program's buffer, in every program and at every key wait.
constexpr int kCaptureKey = kExtendedKey | scan::F12;

// The help key: on a terminal it shows what the waiting question takes,
// over the screen, until any key puts the screen back. Never the program's.
constexpr int kHelpKey = kExtendedKey | scan::F1;
constexpr int kTab = 9;

// What a key source returns when the terminal changed size: the console
// redraws the whole screen and reads on.
constexpr int kRedrawRequest = -1;

// Thrown when input ends while a question waits; main turns it into exit status 3.
struct InputEnded : std::runtime_error {
    InputEnded() : std::runtime_error("input ended") {}
};
constexpr int kExitInputEnded = 3;

class KeySource {
public:
    virtual ~KeySource() = default;
    // One key, or nullopt at end of input.
    virtual std::optional<int> readKey() = 0;
    // Scripted sources deliver whole lines (bytes up to LF, CR dropped), of
    // which at most keepBytes are kept; interactive ones return nullopt here
    // and the console edits the line itself.
    virtual bool interactive() const = 0;
    virtual std::optional<std::string> readLine(std::size_t /*keepBytes*/) { return std::nullopt; }
    // True when a key can be read at once, and at the end of input (so that
    // the next read reports it rather than the program polling for ever).
    virtual bool keyWaiting() { return false; }
    // Before a child program starts and as the program ends: gives up the
    // input, leaving every byte not yet used to whoever reads it next.
    virtual void handOver() {}
    // After the child: takes the input back.
    virtual void takeBack() {}
    // Drops what was typed so far and not yet read (while the screen could
    // not be seen, say).
    virtual void discardTyped() {}
};

// The cursor as the old video BIOS set it; Default is the terminal's own.
enum class CursorShape { Default, Underline, Block, Hidden };

class Display : public ScreenListener {
public:
    // The console hands its screen to the display once, at construction.
    virtual void attach(const Screen& s) { screen_ = &s; }

    // Brings what is shown up to date with the screen model.
    virtual void present(const Screen&) {}
    // Called as the program ends.
    virtual void finish(const Screen&) {}
    virtual void tone(int /*hz*/) {}
    virtual void noTone() {}
    virtual void delay(int /*ms*/) {}
    // Cheap check during long work; a terminal back end redraws now and then.
    virtual void poll(const Screen&) {}
    // The next present draws every cell (the terminal lost what it showed).
    virtual void invalidate() {}
    virtual void cursorShape(CursorShape) {}
    // Around a child program: leave the output as the child should find it,
    // then take it back and show the whole screen again.
    virtual void handOver(const Screen&) {}
    virtual void takeBack(const Screen&) {}
    // Between the two, after a child that ran on the terminal's own screen:
    // writes the prompt below its output there and returns true; false
    // where there is no such screen (the caller then asks on its own).
    virtual bool promptBelowChild(std::string_view /*cp437*/) { return false; }
    // False while the display cannot show the screen (a terminal made too small).
    virtual bool usable() { return true; }

protected:
    const Screen* screen_ = nullptr;
};

class Console;

// What the help key tells about the question that waits, beside what the
// console knows itself (one key or a line, the program, how to leave it,
// F12). Code page 437 text; the box wraps it at blanks.
struct QuestionHelp {
    std::string answers = {};  // the keys or answers it takes
    std::string escape = {};   // what ESC does there; empty: it does nothing special
    std::string waiting = {};  // for a screen with no prompt: what it waits for
};

// The program's part of the help, set once at its start.
struct ProgramHelp {
    std::string title = {};  // its name and purpose, one line
    std::string leave = {};  // how to leave it
};

// Makes help the console's current question help while it lives, then puts
// back the one before, so nested questions and early returns stay right.
class HelpScope {
public:
    HelpScope(Console& con, QuestionHelp help);
    ~HelpScope();
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;

private:
    Console& con_;
    QuestionHelp help_;
    const QuestionHelp* previous_;
};

// The lines typed earlier at one question, for the line editor's Up, Down
// and F3; kept in memory for the session only.
class LineHistory {
public:
    // An empty line, or the same as the last one, is not kept again.
    void add(const std::string& line);
    std::size_t size() const { return lines_.size(); }
    const std::string& at(std::size_t i) const { return lines_[i]; }

private:
    std::vector<std::string> lines_;
};

// The longest line the old line editor took from the keyboard.
constexpr std::size_t kTypedLineMax = 127;

class Console {
public:
    Console(std::unique_ptr<KeySource> keys, std::unique_ptr<Display> display);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    void write(std::string_view cp437) {
        if (!muted_) screen_.write(cp437);
    }
    void writeLine(std::string_view cp437 = {}) {
        if (muted_) return;
        screen_.write(cp437);
        screen_.newLine();
    }
    void gotoXY(int col, int row) {
        if (!muted_) screen_.gotoXY(col, row);
    }
    int whereX() const { return screen_.col(); }
    int whereY() const { return screen_.row(); }
    void clearScreen() {
        if (!muted_) screen_.clear();
    }
    void clearEol() {
        if (!muted_) screen_.clearEol();
    }
    void textColor(int c) { screen_.textColor(c); }
    void textBackground(int c) { screen_.textBackground(c); }
    void highVideo() { screen_.highVideo(); }
    void lowVideo() { screen_.lowVideo(); }
    void bell() {
        if (!muted_) screen_.put(7);
    }
    // Straight into the screen cells, as the old programs wrote video memory:
    // the cursor and the current attribute stay as they are.
    void writeAt(int col, int row, std::string_view cp437, std::uint8_t attr) {
        if (!muted_) screen_.writeAt(col, row, cp437, attr);
    }

    // A run answered from its command line: script holds its answers, read
    // before the key source as an answers file would be; what is written
    // while muted never reaches the screen (the questions of such a run);
    // and in an unattended run a wait for ENTER passes at once and a refused
    // answer ends the run (see the survey's dialogue helpers).
    void answerAhead(std::string script);
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    void setUnattended(bool unattended) { unattended_ = unattended; }
    bool unattended() const { return unattended_; }
    void setCursorShape(CursorShape shape);
    CursorShape cursorShape() const { return cursorShape_; }

    // One key, no echo; letters as typed. Throws InputEnded.
    int readKey();
    // An echoed line of at most maxLen characters (code page 437); the
    // cursor ends at the start of the next line. As on the old keyboard,
    // up to kTypedLineMax characters (or maxLen, if more) can be typed and
    // are echoed; the rest of a scripted line is read past. Throws InputEnded.
    std::string readLine(std::size_t maxLen = kTypedLineMax);
    // The same with the line editor on a terminal: Left, Right, Home, End,
    // Del and BACKSPACE edit, Up and Down recall the lines of history, F3
    // copies the last one from the cursor on; the line read is added to
    // history. Scripted lines are read as above and kept nowhere.
    std::string readLine(std::size_t maxLen, LineHistory& history);
    bool keyPressed();
    // What the capture key does: hands the 2000 characters of the screen to
    // the capture installed (the simulated machine's print-screen
    // interrupt); nothing happens without one, a refusal rings the bell.
    void printScreen();
    void setScreenCapture(ScreenCapture* capture) { capture_ = capture; }

    // The help key's text for the question that waits now, as the box shows
    // it: lines of at most kHelpWidth characters.
    static constexpr std::size_t kHelpWidth = 72;
    std::vector<std::string> helpLines() const;
    void setProgramHelp(ProgramHelp help) { programHelp_ = std::move(help); }
    const ProgramHelp& programHelp() const { return programHelp_; }

    // Runs another program to its end with the terminal handed over to it
    // (and, in scripted use, the transcript so far written out first), then
    // takes the screen back and redraws it whole.
    LaunchResult runChild(Launcher& launcher, const std::string& program, const std::vector<std::string>& args);
    // The same for a program that is not one of the suite's, whose output
    // is to be read: on a terminal, once it has ended, the prompt is written
    // below that output on the terminal's own screen and ENTER awaited there
    // before the screen is taken back, and asked is set. Elsewhere (or with
    // no prompt) asked is cleared and the caller asks on its own screen.
    LaunchResult runChildKeepingOutput(Launcher& launcher, const std::string& program,
                                       const std::vector<std::string>& args, std::string_view prompt, bool& asked);

    void delay(int ms);
    void sound(int hz);
    void noSound();

    // Shows the screen now (done before every key wait and delay).
    void flush();
    // Cheap enough to call on every record of a long read.
    void poll() { display_->poll(screen_); }
    // Writes what is left to show as the program ends.
    void finish();

protected:
    Display& display() { return *display_; }
    KeySource& keySource() { return *keys_; }

private:
    // Keys typed while the display could not show the screen answer nothing:
    // they are dropped when it can again, before the screen is redrawn.
    void syncVisibility();
    bool isHelpRequest(int key) const;
    // Draws the help over the screen, waits for a key, and puts back every
    // cell, the cursor and its shape.
    void showHelp();
    std::string editLine(std::size_t typedMax, LineHistory* history);
    // A line of a script, echoed as typed.
    std::string scriptedLine(KeySource& source, std::size_t typedMax);
    bool answeringAhead() const;
    friend class HelpScope;

    Screen screen_;
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<Display> display_;
    bool finished_ = false;
    bool hidden_ = false;
    // A key keyPressed had to read to see whether it was the capture key.
    std::optional<int> pending_;
    ScreenCapture* capture_ = nullptr;
    CursorShape cursorShape_ = CursorShape::Default;
    // What the help key shows.
    enum class Reading { Key, Line, EditedLine };
    Reading reading_ = Reading::Key;
    const QuestionHelp* questionHelp_ = nullptr;
    ProgramHelp programHelp_;
    bool helpOpen_ = false;
    std::unique_ptr<KeySource> ahead_;
    bool muted_ = false;
    bool unattended_ = false;
};

// Text back end for when standard output is not a terminal (and for tests):
// every row is written as UTF-8 when it leaves the screen, each screen
// followed by a line holding one form feed.
class TranscriptDisplay : public Display {
public:
    // Writes to the file descriptor, or (fd < 0) only keeps the text.
    explicit TranscriptDisplay(int fd = -1) : fd_(fd) {}
    void rowScrolledOff(const Cell* row) override;
    void beforeClear() override;
    void finish(const Screen&) override;
    void present(const Screen&) override { drain(); }
    // The child's screens follow this one, so it is written out now.
    void handOver(const Screen& s) override;
    // Everything written so far (kept only when there is no descriptor).
    const std::string& text() const { return text_; }
    // The transcript so far followed by the current screen, as finish would write it.
    std::string textWithScreen() const;
    // The errno of the first write to the descriptor that failed (0 when none).
    int writeError() const { return writeError_; }

private:
    void emit(const std::string& s);
    static std::string screenText(const Screen& s);
    void drain();
    int fd_;
    std::string text_;
    std::string pending_;
    // Version of the screen already written out whole; not written again.
    std::uint64_t writtenVersion_ = ~std::uint64_t{0};
    int writeError_ = 0;
};

// Scripted answers: a key is one byte (LF is ENTER), a line is the bytes up
// to the next LF (a CR before it dropped). Subclasses supply more bytes.
class ScriptedKeys : public KeySource {
public:
    std::optional<int> readKey() override;
    bool interactive() const override { return false; }
    std::optional<std::string> readLine(std::size_t keepBytes) override;
    std::optional<std::string> readLine() { return readLine(std::string::npos); }
    bool keyWaiting() override;
    std::size_t remaining() const { return buf_.size() - pos_; }

protected:
    // Appends more input to buf_, called only once every byte in it has been
    // used (so it may drop them); false at the end of input.
    virtual bool fill() { return false; }
    std::string buf_;
    std::size_t pos_ = 0;
};

// Scripted answers from a file descriptor (standard input), never taking a
// byte that another program reading the same input after this one needs:
//  - a regular file is read ahead in large blocks, and what was not used is
//    given back (the offset moved back) at handOver;
//  - a pipe is peeked at without consuming it (tee into a private pipe), and
//    only the bytes used are taken out of it, so bulk reads stay fast;
//  - anything else (a socket, a device) is read one byte at a time.
class StreamKeys : public ScriptedKeys {
public:
    explicit StreamKeys(int fd);
    ~StreamKeys() override;
    StreamKeys(const StreamKeys&) = delete;
    StreamKeys& operator=(const StreamKeys&) = delete;
    bool keyWaiting() override;
    void handOver() override;

private:
    enum class Mode { File, Pipe, Byte };
    bool fill() override;
    bool fillFile();
    bool fillPipe();
    bool fillByte();
    // Takes n bytes that were peeked at out of the pipe.
    void consume(std::size_t n);
    // Takes the bytes used so far out of the pipe; the rest peeked at stays there.
    void takeUsed();
    // Whether the descriptor can be read without waiting (or is at its end).
    bool readable();
    int fd_;
    Mode mode_;
    bool eof_ = false;
    int peek_[2] = {-1, -1};
};

// Scripted answers from a fixed string, for tests.
class StringKeys : public ScriptedKeys {
public:
    explicit StringKeys(std::string script) { buf_ = std::move(script); }
};

}  // namespace platform
