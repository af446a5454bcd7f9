// What the parts of the terminal back end share: the state its signal
// handlers read, and the steps that give up and take back the terminal.
#pragma once

#include <termios.h>

#include <csignal>

namespace platform::term_detail {

// What the program knows of its terminal, kept in one plain global
// (terminal, below) because the signal handlers read it.
struct TermState {
    int inFd = -1;
    termios saved{};
    termios rawModes{};
    // The terminal is in raw mode now / the program wants it so.
    volatile std::sig_atomic_t raw = 0;
    volatile std::sig_atomic_t rawWanted = 0;
    // A child program has the terminal: stop and continue leave it alone.
    volatile std::sig_atomic_t childRunning = 0;
    // Descriptor of the live ANSI display, or -1.
    volatile std::sig_atomic_t outFd = -1;
    // -1: nothing to undo on the output; 0: reset colours only; n > 0: also
    // put the cursor on the line after row n.
    volatile std::sig_atomic_t exitRow = -1;
    // The program set a cursor shape, so the terminal's own is put back.
    volatile std::sig_atomic_t shapeSet = 0;
    // Bumped by a resize or a continue: what the terminal shows must be redrawn.
    volatile std::sig_atomic_t generation = 0;
    // The display shows the terminal's alternate screen, to be left at the end.
    volatile std::sig_atomic_t altScreen = 0;
    // The program has waited for a key on the terminal.
    volatile std::sig_atomic_t keyAwaited = 0;
    // A stop is being handled: it takes the terminal back itself afterwards.
    volatile std::sig_atomic_t stopping = 0;
    // Continued in the background (bg, or a continue from outside): the
    // terminal is the shell's until this group is in the foreground again,
    // which no signal tells when the job is running (fg sends no continue).
    volatile std::sig_atomic_t away = 0;
    // A child program the launcher waits for has stopped and not gone on yet.
    volatile std::sig_atomic_t childStopped = 0;
};
extern TermState terminal;

// Installs the handlers that restore the terminal on exit, on ending signals
// and on a stop, and that retake it on continuing. Idempotent.
void installHandlers();
// The terminal in the modes the program found it in (async-signal-safe).
void cookedNow();
// Raw mode again, if the program wants it and it is not on.
void rawAgain();
// Outside a signal handler, before the program reads or draws on the
// terminal: takes the terminal back if its modes were changed behind the
// program's back, or if the program was away and its group is in the
// foreground again. True when it did so: the screen must be drawn whole.
bool retakeIfLost();

// Held while the terminal's modes or output change, so that a stop never
// comes between the parts of a frame or of a hand-over.
class TerminalLock {
public:
    TerminalLock();
    ~TerminalLock();
    TerminalLock(const TerminalLock&) = delete;
    TerminalLock& operator=(const TerminalLock&) = delete;
};

}  // namespace platform::term_detail
