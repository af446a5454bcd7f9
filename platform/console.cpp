/*
 * Connects a key source and a display through one in-memory screen: output goes into the screen
 * first and is presented before a key is awaited, a delay starts or a tone sounds. The transcript
 * display turns rows into UTF-8 text when they scroll off, before a clear and at the end. Scripted
 * input takes single keys and whole lines from one buffer and position, so the two can be mixed,
 * and its end reaches the caller as an InputEnded exception.
 */
#include "platform/console.h"
#include "platform/fdio.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

Console::Console(std::unique_ptr<KeySource> keys, std::unique_ptr<Display> display)
    : keys_(std::move(keys)), display_(std::move(display)) {
    display_->attach(screen_);
    screen_.setListener(display_.get());
}

Console::~Console() { finish(); }

void Console::finish() {
    // An explicit call is followed by another from the destructor; the flag keeps the last screen
    // from being emitted twice.
    if (finished_) return;
    finished_ = true;
    display_->finish(screen_);
}

void Console::flush() { display_->present(screen_); }

int Console::readKey() {
    for (;;) {
        flush();
        auto k = keys_->readKey();
        if (!k) throw InputEnded();
        if (*k != kRedrawRequest) return *k;
        // The redraw request is used up here: the loop returns to flush(), and callers never
        // receive it as a key.
        display_->invalidate();
    }
}

bool Console::keyPressed() {
    flush();
    return keys_->keyWaiting();
}

std::string Console::readLine(std::size_t maxLen) {
    // The old line editor held at most 127 typed characters.
    constexpr std::size_t kTyped = 127;
    std::string typed;
    if (!keys_->interactive()) {
        flush();
        auto line = keys_->readLine();
        if (!line) throw InputEnded();
        typed = utf8ToCp437(*line);
        // As at the keyboard, control bytes are not typed into a line; ESC
        // alone is the way out of a question.
        if (typed != "\x1b")
            std::erase_if(typed, [](char c) { return static_cast<unsigned char>(c) < 32; });
        if (typed.size() > kTyped) typed.resize(kTyped);
        // Echoes the line as if it had been typed, so a transcript shows the answer after its
        // question.
        screen_.write(typed);
        screen_.newLine();
    } else {
        for (;;) {
            int k = readKey();
            if (k == kEnter) break;
            if (k == kEscape) {  // a way out of a question: the caller sees ESC alone
                typed.assign(1, '\x1b');
                break;
            }
            if (k == kBackspace || k == 127) {
                if (!typed.empty()) {
                    typed.pop_back();
                    // Steps back, blanks the cell and steps back again. The empty check above
                    // keeps the prompt from being rubbed out.
                    screen_.write("\b \b");
                }
            } else if (k >= 32 && k < 256 && typed.size() < kTyped) {
                typed.push_back(static_cast<char>(k));
                screen_.put(static_cast<std::uint8_t>(k));
            }
        }
        screen_.newLine();
    }
    // Cut only after the echo: with maxLen 8 and 20 typed characters, the screen shows 20 and the
    // caller gets 8.
    if (typed.size() > maxLen) typed.resize(maxLen);
    return typed;
}

void Console::delay(int ms) {
    flush();
    display_->delay(ms);
}
void Console::sound(int hz) {
    flush();
    display_->tone(hz);
}
void Console::noSound() { display_->noTone(); }

// ---- transcript ----

std::string TranscriptDisplay::screenText(const Screen& s) {
    if (s.blank()) return {};
    int last = Screen::kRows;
    while (last > 0 && s.rowText(last).empty()) --last;
    std::string out;
    for (int r = 1; r <= last; ++r) {
        out += rowUtf8(s, r);
        out += '\n';
    }
    out += "\f\n";
    return out;
}

void TranscriptDisplay::emit(const std::string& s) {
    // Without a descriptor the text stays in memory, where textWithScreen() picks it up.
    if (fd_ < 0) {
        text_ += s;
        return;
    }
    pending_ += s;
    // Output is written in batches of at least 65536 bytes; a smaller remainder waits for
    // finish().
    if (pending_.size() >= 1 << 16) drain();
}

void TranscriptDisplay::drain() {
    // A closed pipe or full disk: nothing more can be shown, the dialogue goes on.
    writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
}

void TranscriptDisplay::rowScrolledOff(const Cell* row) { emit(rowUtf8(row) + "\n"); }

void TranscriptDisplay::beforeClear() {
    if (screen_) emit(screenText(*screen_));
}

void TranscriptDisplay::finish(const Screen& s) {
    emit(screenText(s));
    drain();
}

std::string TranscriptDisplay::textWithScreen() const {
    return text_ + (screen_ ? screenText(*screen_) : std::string());
}

// ---- scripted keys ----

bool StreamKeys::fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        // Dropping the consumed bytes shifts the buffer, so an index found before this call is
        // stale; readLine() therefore searches again from pos_.
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    char tmp[4096];
    for (;;) {
        ssize_t n = ::read(fd_, tmp, sizeof tmp);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buf_.append(tmp, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<int> ScriptedKeys::readKey() {
    if (pos_ >= buf_.size() && !fill()) return std::nullopt;
    auto b = static_cast<unsigned char>(buf_[pos_++]);
    return b == '\n' ? kEnter : b;
}

std::optional<std::string> ScriptedKeys::readLine() {
    std::size_t nl;
    while ((nl = buf_.find('\n', pos_)) == std::string::npos) {
        if (!fill()) break;
    }
    if (nl == std::string::npos) {
        // Only a true end gives nullopt; an empty line comes back as an empty string.
        if (pos_ >= buf_.size()) return std::nullopt;
        nl = buf_.size();  // last line without a line feed
    }
    std::string line = buf_.substr(pos_, nl - pos_);
    pos_ = nl < buf_.size() ? nl + 1 : nl;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace platform
