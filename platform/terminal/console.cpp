#include "platform/terminal/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/fdio.h"

namespace platform {

Console::Console(std::unique_ptr<KeySource> keys, std::unique_ptr<Display> display)
    : keys_(std::move(keys)), display_(std::move(display)) {
    display_->attach(screen_);
    screen_.setListener(display_.get());
}

Console::~Console() { finish(); }

void Console::finish() {
    if (finished_) return;
    finished_ = true;
    display_->finish(screen_);
    keys_->handOver();
}

void Console::flush() { display_->present(screen_); }

void Console::syncVisibility() {
    if (!display_->usable()) {
        hidden_ = true;
    } else if (hidden_) {
        hidden_ = false;
        keys_->discardTyped();
    }
}

void Console::answerAhead(std::string script) { ahead_ = std::make_unique<StringKeys>(std::move(script)); }

bool Console::answeringAhead() const {
    return ahead_ && static_cast<const ScriptedKeys&>(*ahead_).remaining() > 0;
}

int Console::readKey() {
    if (answeringAhead()) {
        flush();
        return *ahead_->readKey();
    }
    if (pending_) {
        int k = *pending_;
        pending_.reset();
        if (!isHelpRequest(k)) return k;
        showHelp();
    }
    for (;;) {
        syncVisibility();
        flush();
        auto k = keys_->readKey();
        if (!k) throw InputEnded();
        if (*k == kRedrawRequest) {
            display_->invalidate();
            continue;
        }
        // A script's answers were not typed at the screen: they always count.
        if (keys_->interactive() && (hidden_ || !display_->usable())) {
            hidden_ = true;
            continue;
        }
        if (*k == kCaptureKey) {
            printScreen();
            continue;
        }
        if (isHelpRequest(*k)) {
            showHelp();
            continue;
        }
        return *k;
    }
}

bool Console::keyPressed() {
    if (pending_) return true;
    for (;;) {
        syncVisibility();
        flush();
        if (!keys_->keyWaiting()) return false;
        if (!keys_->interactive()) return true;
        auto k = keys_->readKey();
        if (!k) return true;  // the end, for the next read to report
        if (*k == kRedrawRequest) {
            display_->invalidate();
            continue;
        }
        if (hidden_) continue;  // typed unseen: dropped
        // The capture key is the console's own, never the program's.
        if (*k == kCaptureKey) {
            printScreen();
            continue;
        }
        pending_ = *k;
        return true;
    }
}

void Console::printScreen() {
    if (!capture_) return;
    std::string chars;
    chars.reserve(Screen::kCols * Screen::kRows);
    for (int r = 1; r <= Screen::kRows; ++r)
        for (int c = 1; c <= Screen::kCols; ++c) chars.push_back(static_cast<char>(screen_.at(c, r).ch));
    if (!capture_->capture(chars)) display_->bell();
}

void Console::setCursorShape(CursorShape shape) {
    cursorShape_ = shape;
    display_->cursorShape(shape);
}

LaunchResult Console::runChild(Launcher& launcher, const std::string& program, const std::vector<std::string>& args) {
    bool asked = false;
    return runChildKeepingOutput(launcher, program, args, {}, asked);
}

LaunchResult Console::runChildKeepingOutput(Launcher& launcher, const std::string& program,
                                            const std::vector<std::string>& args, std::string_view prompt,
                                            bool& asked) {
    flush();
    display_->handOver(screen_);
    keys_->handOver();
    LaunchResult r = launcher.run(program, args);
    keys_->takeBack();
    asked = r.startError == 0 && !prompt.empty() && display_->promptBelowChild(prompt);
    for (std::optional<int> k; asked && k != kEnter && k != kEscape;)
        if (!(k = keys_->readKey())) throw InputEnded();
    display_->takeBack(screen_);
    return r;
}

std::string Console::readLine(std::size_t maxLen, LineHistory& history) {
    if (!keys_->interactive() || answeringAhead()) return readLine(maxLen);
    std::string typed = editLine(std::max(kTypedLineMax, maxLen), &history);
    history.add(typed);
    if (typed.size() > maxLen) typed.resize(maxLen);
    return typed;
}

std::string Console::scriptedLine(KeySource& source, std::size_t typedMax) {
    // A script whose next line is already there waits for no one, so the
    // transcript is written in large blocks rather than once a line.
    if (!source.keyWaiting()) flush();
    // Room for every character in its longest UTF-8 form and for control
    // bytes that are dropped; the rest of an overlong line is read past.
    const std::size_t keep = typedMax > (std::size_t{1} << 40) ? std::string::npos : 4 * typedMax + 4096;
    auto line = source.readLine(keep);
    if (!line) throw InputEnded();
    std::string typed = utf8ToCp437(*line);
    // As at the keyboard, control bytes are not typed into a line (a TAB
    // is a blank, so tab-separated text keeps its fields apart); ESC
    // alone is the way out of a question.
    if (typed != "\x1b") {
        std::replace(typed.begin(), typed.end(), '\t', ' ');
        std::erase_if(typed, [](char c) { return static_cast<unsigned char>(c) < 32; });
    }
    if (typed.size() > typedMax) typed.resize(typedMax);
    write(typed);
    if (!muted_) screen_.newLine();
    return typed;
}

std::string Console::readLine(std::size_t maxLen) {
    const std::size_t typedMax = std::max(kTypedLineMax, maxLen);
    std::string typed;
    if (answeringAhead()) typed = scriptedLine(*ahead_, typedMax);
    else if (!keys_->interactive()) typed = scriptedLine(*keys_, typedMax);
    else typed = editLine(typedMax, nullptr);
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
    if (fd_ < 0) {
        text_ += s;
        return;
    }
    pending_ += s;
    if (pending_.size() >= 1 << 16) drain();
}

void TranscriptDisplay::drain() {
    // A closed pipe or full disk: nothing more can be shown, the dialogue goes
    // on, and the first failure is kept for the program to report.
    if (!writeAll(fd_, pending_.data(), pending_.size()) && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
    pending_.clear();
}

void TranscriptDisplay::rowScrolledOff(const Cell* row) {
    // Appended in place: a long batch job scrolls millions of rows.
    std::string& out = fd_ < 0 ? text_ : pending_;
    appendRowUtf8(out, row);
    out += '\n';
    if (fd_ >= 0 && pending_.size() >= 1 << 16) drain();
}

void TranscriptDisplay::beforeClear() {
    if (screen_ && screen_->version() != writtenVersion_) emit(screenText(*screen_));
}

void TranscriptDisplay::finish(const Screen& s) {
    if (s.version() != writtenVersion_) emit(screenText(s));
    drain();
}

void TranscriptDisplay::handOver(const Screen& s) {
    if (s.version() != writtenVersion_) emit(screenText(s));
    writtenVersion_ = s.version();
    drain();
}

std::string TranscriptDisplay::textWithScreen() const {
    return text_ + (screen_ ? screenText(*screen_) : std::string());
}

// ---- scripted keys ----

std::optional<int> ScriptedKeys::readKey() {
    if (pos_ >= buf_.size() && !fill()) return std::nullopt;
    auto b = static_cast<unsigned char>(buf_[pos_++]);
    return b == '\n' ? kEnter : b;
}

std::optional<std::string> ScriptedKeys::readLine(std::size_t keepBytes) {
    std::string line;
    bool any = false, cut = false;
    // Each byte is looked at once, however long the line and however it arrives.
    for (;;) {
        const char* start = buf_.data() + pos_;
        std::size_t avail = buf_.size() - pos_;
        const void* nl = avail ? std::memchr(start, '\n', avail) : nullptr;
        std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
        if (len > 0 || nl) any = true;
        std::size_t take = std::min(len, keepBytes - line.size());
        line.append(start, take);
        cut = cut || take < len;
        pos_ += nl ? len + 1 : len;
        if (nl || !fill()) break;
    }
    if (!any) return std::nullopt;
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool ScriptedKeys::keyWaiting() {
    // A fixed script never waits: a key is there or the script has ended.
    return true;
}

StreamKeys::StreamKeys(int fd) : fd_(fd) {
    struct stat st{};
    mode_ = Mode::Byte;
    if (::fstat(fd, &st) == 0) {
        if (S_ISREG(st.st_mode)) mode_ = Mode::File;
        else if (S_ISFIFO(st.st_mode) && ::pipe2(peek_, O_CLOEXEC) == 0) mode_ = Mode::Pipe;
    }
}

StreamKeys::~StreamKeys() {
    handOver();
    for (int& p : peek_)
        if (p >= 0) ::close(p);
}

bool StreamKeys::fill() {
    if (eof_) return false;
    switch (mode_) {
    case Mode::File: return fillFile();
    case Mode::Pipe: return fillPipe();
    case Mode::Byte: return fillByte();
    }
    return false;
}

namespace {
constexpr std::size_t kChunk = 1 << 16;

// A read-like call on fd retried across signals, and waited out on a
// non-blocking descriptor; its result, or -1 on an error.
template <class Op>
ssize_t retried(int fd, Op op) {
    for (;;) {
        ssize_t r = op();
        if (r >= 0) return r;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
            pollfd pfd{fd, POLLIN, 0};
            ::poll(&pfd, 1, -1);
            continue;
        }
        return -1;
    }
}

// 0 at the end, -1 on an error.
ssize_t readSome(int fd, char* buf, std::size_t n) {
    return retried(fd, [&] { return ::read(fd, buf, n); });
}
}  // namespace

bool StreamKeys::fillFile() {
    buf_.erase(0, pos_);
    pos_ = 0;
    std::size_t old = buf_.size();
    buf_.resize(old + kChunk);
    ssize_t n = readSome(fd_, buf_.data() + old, kChunk);
    buf_.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) eof_ = true;
    return n > 0;
}

bool StreamKeys::fillByte() {
    char c;
    if (readSome(fd_, &c, 1) != 1) {
        eof_ = true;
        return false;
    }
    buf_.erase(0, pos_);
    pos_ = 0;
    buf_ += c;
    return true;
}

void StreamKeys::consume(std::size_t n) {
    char sink[4096];
    while (n > 0) {
        ssize_t r = readSome(fd_, sink, std::min(n, sizeof sink));
        if (r <= 0) return;
        n -= static_cast<std::size_t>(r);
    }
}

void StreamKeys::takeUsed() {
    consume(pos_);
    buf_.clear();
    pos_ = 0;
}

bool StreamKeys::fillPipe() {
    // Every byte peeked so far has been used: take them out, then look at what follows.
    takeUsed();
    ssize_t n = retried(fd_, [&] { return ::tee(fd_, peek_[1], kChunk, 0); });
    if (n < 0) {
        // Not a pipe tee can read after all: fall back to taking single bytes.
        mode_ = Mode::Byte;
        return fillByte();
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    buf_.resize(static_cast<std::size_t>(n));
    std::size_t got = 0;
    while (got < buf_.size()) {
        ssize_t r = readSome(peek_[0], buf_.data() + got, buf_.size() - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    buf_.resize(got);
    return got > 0;
}

bool StreamKeys::readable() {
    pollfd pfd{fd_, POLLIN, 0};
    for (;;) {
        int r = ::poll(&pfd, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        return r != 0;  // data, the end (POLLHUP) or an error the next read reports
    }
}

bool StreamKeys::keyWaiting() {
    if (pos_ < buf_.size() || eof_) return true;
    switch (mode_) {
    case Mode::File: return true;  // a file never makes a reader wait
    case Mode::Pipe:
        // The bytes used are still in the pipe, where poll would see them.
        takeUsed();
        return readable();
    case Mode::Byte: return readable();
    }
    return true;
}

void StreamKeys::handOver() {
    switch (mode_) {
    case Mode::File:
        if (buf_.size() > pos_) ::lseek(fd_, -static_cast<off_t>(buf_.size() - pos_), SEEK_CUR);
        break;
    case Mode::Pipe:
        takeUsed();
        break;
    case Mode::Byte: break;
    }
    buf_.clear();
    pos_ = 0;
    // Whoever reads next may leave more behind (or a file may have grown).
    eof_ = false;
}

}  // namespace platform
