// A console for tests: scripted keys, a virtual clock, a log of bells and
// tones, and the screen readable as text with its attributes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"

namespace platform {

class RecordingDisplay : public TranscriptDisplay {
public:
    struct Tone {
        int hz;          // 0 for "tone off"
        long long atMs;  // virtual time when it started
    };
    void bell() override { ++bells; }
    void tone(int hz) override { tones.push_back({hz, clockMs}); }
    void noTone() override { tones.push_back({0, clockMs}); }
    void delay(int ms) override {
        delays.push_back(ms);
        clockMs += ms;
    }
    void cursorShape(CursorShape shape) override { cursorShapes.push_back(shape); }
    int bells = 0;
    // Every cursor shape set, in order.
    std::vector<CursorShape> cursorShapes;
    std::vector<Tone> tones;
    std::vector<int> delays;
    long long clockMs = 0;
};

// Keys as a terminal delivers them, extended keys included, so that what
// only a terminal has (the help key, the line editor) can be tried.
class KeyboardKeys : public KeySource {
public:
    explicit KeyboardKeys(std::vector<int> keys) : keys_(std::move(keys)) {}
    std::optional<int> readKey() override;
    bool interactive() const override { return true; }
    bool keyWaiting() override { return next_ < keys_.size(); }
    std::size_t remaining() const { return keys_.size() - next_; }
    // Called as each key is asked for, before it is handed out: a test sees
    // the screen as the program waits.
    std::function<void()> onWait;

private:
    std::vector<int> keys_;
    std::size_t next_ = 0;
};

// The keys of text, one each (LF is ENTER).
std::vector<int> typedText(std::string_view text);

class VirtualConsole : public Console {
public:
    // The script follows the rules of scripted standard input: a key read
    // takes one byte ("\n" is ENTER), a line read takes the bytes up to "\n".
    explicit VirtualConsole(std::string script = {});
    // Keys typed at a terminal.
    explicit VirtualConsole(std::vector<int> typed);
    // For the typed keys: run before each key is handed out.
    void onKeyWait(std::function<void()> f) { typed_->onWait = std::move(f); }

    RecordingDisplay& log() { return *log_; }
    // All screens so far as UTF-8 text (rows that left the screen, each
    // cleared screen followed by a form-feed line), then the current screen.
    std::string transcript();
    // The screens of the transcript, split at the form-feed lines.
    std::vector<std::string> pages();
    // The current screen as 25 UTF-8 rows with trailing blanks cut.
    std::vector<std::string> rows() const;
    std::string row(int r) const { return rowUtf8(screen(), r); }
    std::uint8_t attrAt(int col, int row) const { return screen().at(col, row).attr; }
    std::size_t unreadInput() const { return keys_ ? keys_->remaining() : typed_->remaining(); }

private:
    RecordingDisplay* log_;
    StringKeys* keys_ = nullptr;
    KeyboardKeys* typed_ = nullptr;
};

}  // namespace platform
