// A console for tests: scripted keys, a virtual clock, a log of bells and
// tones, and the screen readable as text with its attributes.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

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

class VirtualConsole : public Console {
public:
    // The script follows the rules of scripted standard input: a key read
    // takes one byte ("\n" is ENTER), a line read takes the bytes up to "\n".
    explicit VirtualConsole(std::string script = {});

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
    std::size_t unreadInput() const { return keys_->remaining(); }

private:
    RecordingDisplay* log_;
    StringKeys* keys_;
};

}  // namespace platform
