#include "interchange/csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <span>
#include <unordered_map>

#include "interchange/mapping.h"
#include "platform/files/cp437.h"
#include "platform/files/fdio.h"

namespace interchange {

namespace {

// 0x80-0x9F are control characters in Latin-1 that no text holds; a
// spreadsheet's "Latin-1" is Windows-1252, which puts letters and signs
// there (the five it leaves free are "?").
constexpr char16_t k1252[32] = {0x20AC, u'?',  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, u'?',  0x017D, u'?',
                                u'?',  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, u'?',  0x017E, 0x0178};

}  // namespace

std::string utf8ToLatin1(std::string_view utf8, int& lost) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = platform::decodeUtf8(utf8, i);
        int byte = cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) ? static_cast<int>(cp) : -1;
        for (int k = 0; k < 32 && byte < 0; ++k)
            if (k1252[k] == cp && cp != u'?') byte = 0x80 + k;
        if (byte < 0) {
            ++lost;
            byte = '?';
        }
        out += static_cast<char>(byte);
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        platform::appendUtf8(out, c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c);
    }
    return out;
}

namespace {

// A field longer than this is no survey's text; it ends the reading rather
// than the memory.
constexpr std::size_t kMaxFieldBytes = std::size_t{64} << 20;
// Nor does a record of more fields than this, each of which would take a
// buffer while the record is read.
constexpr std::size_t kMaxFields = 1'000'000;

// The source seen through a window of bounded size, read from its start
// as often as a pass needs. The first window of a pass has the byte order
// mark taken off; a checking pass also finds NUL bytes and whether the
// whole is UTF-8.
class Window {
public:
    // Memory: the whole text is one window.
    explicit Window(std::string_view text) : text_(text), size_(text.size()) {}
    // A file: windows of size bytes read from fd.
    Window(int fd, std::size_t size, std::size_t fileSize) : fd_(fd), buffer_(size), size_(fileSize) {}

    void start(bool check);
    // The next byte, or -1 at the end (or on a failure).
    int peek() { return pos_ < end_ || fill() ? static_cast<unsigned char>(data_[pos_]) : -1; }
    void skip() { ++pos_; }
    // Appends the bytes up to the first of stop (or the end) to out, or
    // until out holds more than limit bytes.
    template <class Stop>
    void take(std::string& out, Stop stop, std::size_t limit) {
        while (pos_ < end_ || fill()) {
            std::size_t from = pos_;
            while (pos_ < end_ && !stop(data_[pos_])) ++pos_;
            out.append(data_ + from, pos_ - from);
            if (pos_ < end_ || out.size() > limit) return;
        }
    }
    double share() const { return size_ ? static_cast<double>(offset_ - (end_ - pos_)) / static_cast<double>(size_) : 1; }
    const std::string& failure() const { return failure_; }
    bool utf8() const { return utf8_; }
    bool anyText() const { return anyText_; }

private:
    bool fill();
    void checkWindow(std::string_view w, bool last);

    std::string_view text_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t size_ = 0;
    const char* data_ = nullptr;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t offset_ = 0;  // of the source, after the window
    bool done_ = false, check_ = false, utf8_ = true, anyText_ = false;
    std::string carry_;  // a UTF-8 sequence cut by the window's end
    std::string failure_;
};

// The byte order marks are looked at apart, so that a window of any size
// sees them whole.
void Window::start(bool check) {
    pos_ = end_ = 0;
    check_ = check;
    utf8_ = true;
    carry_.clear();
    failure_.clear();
    char head[3];
    std::size_t got = 0;
    if (fd_ < 0) {
        got = std::min<std::size_t>(3, text_.size());
        std::memcpy(head, text_.data(), got);
    } else if (!platform::readAllAt(fd_, head, sizeof head, 0, got) && got == 0) {
        failure_ = "cannot be read";
    }
    std::string_view h(head, got);
    // As Latin-1 these would split into fields of nonsense.
    if (h.substr(0, 2) == "\xFF\xFE" || h.substr(0, 2) == "\xFE\xFF") failure_ = "UTF-16 text (save it as CSV in UTF-8)";
    offset_ = h == "\xEF\xBB\xBF" ? 3 : 0;
    done_ = false;
}

bool Window::fill() {
    if (!failure_.empty() || done_) return false;
    std::size_t got = 0;
    if (fd_ < 0) {
        data_ = text_.data() + offset_;
        got = text_.size() - offset_;
        done_ = true;
    } else {
        if (!platform::readAllAt(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(offset_), got) && got == 0) {
            failure_ = "cannot be read";
            return false;
        }
        data_ = buffer_.data();
        done_ = got == 0;
    }
    pos_ = 0;
    end_ = got;
    offset_ += got;
    if (check_) checkWindow(std::string_view(data_, got), done_);
    if (!failure_.empty()) return false;
    return pos_ < end_;
}

void Window::checkWindow(std::string_view w, bool last) {
    if (std::memchr(w.data(), 0, w.size())) {
        failure_ = "not a text file (it holds NUL bytes)";
        return;
    }
    if (!anyText_) anyText_ = w.find_first_not_of(" \t\r\n") != std::string_view::npos;
    if (!utf8_) return;
    // A sequence the window's end cuts is judged with the next window.
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_;
        joined.append(w);
        w = joined;
    }
    std::size_t keep = w.size();
    for (std::size_t back = 1; !last && back <= 3 && back <= w.size(); ++back) {
        auto b = static_cast<unsigned char>(w[w.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        std::size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (len > back) keep = w.size() - back;
        break;
    }
    utf8_ = platform::validUtf8(w.substr(0, keep));
    carry_ = std::string(w.substr(keep));
}

// Which of comma, semicolon and tab the header line uses most.
char separatorOf(Window& w) {
    std::size_t counts[3] = {0, 0, 0};
    const char seps[3] = {',', ';', '\t'};
    bool quoted = false;
    for (int c; (c = w.peek()) >= 0; w.skip()) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int k = 0; k < 3; ++k) counts[k] += c == seps[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return seps[best];
}

using RecordSink = std::function<bool(std::span<const std::string>, std::size_t)>;

// One field at the window's position into f; false with the fault.
bool scanField(Window& w, char sep, std::string& f, std::size_t startLine, std::size_t& line, std::string& error) {
    if (w.peek() != '"') {
        w.take(f, [sep](char c) { return c == sep || c == '\n' || c == '\r'; }, kMaxFieldBytes);
    } else {
        w.skip();
        for (;;) {
            w.take(f, [](char c) { return c == '"' || c == '\n'; }, kMaxFieldBytes);
            int c = w.peek();
            if (f.size() > kMaxFieldBytes) break;
            if (c < 0) {
                error = "line " + std::to_string(startLine) + ": a quoted field is not closed";
                return false;
            }
            w.skip();
            if (c == '\n') {
                ++line;
                f += '\n';
            } else if (w.peek() == '"') {
                w.skip();
                f += '"';
            } else {
                int next = w.peek();
                if (next >= 0 && next != sep && next != '\n' && next != '\r') {
                    error = "line " + std::to_string(line) + ": text after a closing quote";
                    return false;
                }
                break;
            }
        }
    }
    if (f.size() > kMaxFieldBytes) {
        error = "line " + std::to_string(startLine) + ": a field of more than 64 MiB";
        return false;
    }
    return true;
}

// Calls onRecord(fields, line) for every record; a blank line is no record.
// The fields are kept from record to record so that their buffers are
// reused; onRecord sees the ones in use.
bool scanCsv(Window& w, char sep, const RecordSink& onRecord, std::string& error, Progress* progress = nullptr,
             double from = 0, double to = 1) {
    std::vector<std::string> fields;
    std::size_t line = 1, records = 0;
    for (int c; (c = w.peek()) >= 0;) {
        std::size_t startLine = line;
        if (c == '\n' || c == '\r') {
            // A blank line.
            w.skip();
            if (c == '\r' && w.peek() == '\n') w.skip();
            ++line;
            continue;
        }
        std::size_t used = 0;
        for (;;) {
            if (used == kMaxFields) {
                error = "line " + std::to_string(startLine) + ": more than 1,000,000 fields";
                return false;
            }
            if (fields.size() <= used) fields.emplace_back();
            std::string& f = fields[used++];
            f.clear();
            if (!scanField(w, sep, f, startLine, line, error)) return false;
            if (w.peek() != sep) break;
            w.skip();
        }
        if (w.peek() == '\r') w.skip();
        if (w.peek() == '\n') w.skip();
        ++line;
        if (!w.failure().empty()) break;
        if (!onRecord(std::span<const std::string>(fields.data(), used), startLine)) return false;
        if (progress && (records++ & 0x3FFF) == 0) progress->show(from + (to - from) * w.share());
    }
    if (!w.failure().empty()) {
        error = w.failure();
        return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// NA as R writes a missing value, #NULL! as SPSS's own CSV does.
bool missingField(std::string_view s) { return s.empty() || s == "NA" || s == "#NULL!"; }

// decimalComma: a spreadsheet that separates fields by semicolons or tabs
// writes "3500,50" for 3500.5, so one comma there stands for the point.
// Without v only the form is judged; with it the value is read of a field
// the first pass found a number.
bool numberField(std::string_view s, double* v, bool decimalComma) {
    char pointed[64];
    if (decimalComma) {
        std::size_t comma = s.find(',');
        if (comma != std::string_view::npos && s.size() < sizeof pointed &&
            s.find_first_of(",.", comma + 1) == std::string_view::npos && s.find('.') == std::string_view::npos) {
            std::memcpy(pointed, s.data(), s.size());
            pointed[comma] = '.';
            s = std::string_view(pointed, s.size());
        }
    }
    return v ? decimalValue(s, *v) : isFiniteDecimal(s);
}

// The first pass: the names, the shape, which columns are numeric, and
// whether the text is UTF-8.
bool shapeOf(Window& w, char sep, DataSet& out, std::vector<bool>& numeric, std::size_t& rows, Progress& progress,
             std::string& error) {
    std::size_t width = 0;
    rows = 0;
    w.start(true);
    return scanCsv(
        w, sep,
        [&](std::span<const std::string> f, std::size_t line) {
            if (width == 0) {
                width = f.size();
                numeric.assign(width, true);
                out.vars.resize(width);
                for (std::size_t k = 0; k < width; ++k) out.vars[k].name = std::string(trimmed(f[k]));
                return true;
            }
            if (f.size() != width) {
                error = "line " + std::to_string(line) + " has " + std::to_string(f.size()) +
                        " fields where the header has " + std::to_string(width);
                return false;
            }
            if (++rows > kMaxCases) {
                error = "it holds more than the 10,000,000 cases a survey may hold";
                return false;
            }
            for (std::size_t k = 0; k < width; ++k)
                if (numeric[k]) {
                    std::string_view t = trimmed(f[k]);
                    if (!missingField(t) && !numberField(t, nullptr, sep != ',')) numeric[k] = false;
                }
            return true;
        },
        error, &progress, 0, 0.5);
}

// A text column's texts, each kept once; past what a survey can label they
// are dropped (the column is left out), so that an identifier column of a
// large file does not hold every text in memory.
struct TextColumn {
    std::unordered_map<std::string, std::uint32_t> ids;
    void add(SourceVariable& v, const std::string& text) {
        if (v.tooManyTexts) return;
        auto [it, fresh] = ids.try_emplace(text, static_cast<std::uint32_t>(v.texts.size()));
        if (fresh) v.texts.push_back(text);
        v.textIndex.push_back(it->second);
        // Two more than the entries, as a blank and NA take no code.
        if (v.texts.size() > kMaxPairEntries + 1) {
            v.tooManyTexts = true;
            ids = {};
            v.texts = {};
            v.textIndex = {};
        }
    }
};

// The second pass: the values, numbers as numbers and texts by index.
bool valuesOf(Window& w, char sep, const std::vector<bool>& numeric, std::size_t rows, bool latin1, DataSet& out,
              Progress& progress, std::string& error) {
    const std::size_t width = numeric.size();
    std::vector<TextColumn> columns(width);
    for (std::size_t k = 0; k < width; ++k) {
        SourceVariable& v = out.vars[k];
        v.isString = !numeric[k];
        if (numeric[k]) v.values.reserve(rows);
        v.format = numeric[k] ? "F8.2" : "A";
        // R writes a missing text as NA, and its read.csv takes NA as missing
        // in every column; SPSS writes #NULL!.
        if (!numeric[k]) v.missingStrings = {"NA", "#NULL!"};
    }
    bool header = true;
    std::string converted;
    w.start(false);
    return scanCsv(
        w, sep,
        [&](std::span<const std::string> f, std::size_t) {
            if (header) return !(header = false);
            for (std::size_t k = 0; k < width; ++k) {
                SourceVariable& v = out.vars[k];
                if (numeric[k]) {
                    std::string_view t = trimmed(f[k]);
                    double x = kSystemMissing;
                    if (!missingField(t)) numberField(t, &x, sep != ',');
                    v.values.push_back(x);
                } else if (latin1) {
                    converted = latin1ToUtf8(f[k]);
                    columns[k].add(v, converted);
                } else {
                    columns[k].add(v, f[k]);
                }
            }
            return true;
        },
        error, &progress, 0.5, 1);
}

bool readCsv(Window& w, DataSet& out, Progress& progress, std::string& error) {
    out = DataSet{};
    out.kind = SourceKind::Csv;
    // Checked from the first window on, so that a file of NUL bytes (a
    // sparse file) is refused at once rather than read to its end.
    w.start(true);
    char sep = separatorOf(w);
    if (!w.failure().empty()) {
        error = w.failure();
        return false;
    }
    std::vector<bool> numeric;
    std::size_t rows = 0;
    bool shaped = shapeOf(w, sep, out, numeric, rows, progress, error);
    if (shaped && !w.anyText()) {
        error = "the file is empty";
        shaped = false;
    }
    if (!shaped || !valuesOf(w, sep, numeric, rows, !w.utf8(), out, progress, error)) {
        progress.done();
        out = DataSet{};
        return false;
    }
    if (!w.utf8())
        for (SourceVariable& v : out.vars) v.name = latin1ToUtf8(v.name);
    progress.done();
    out.cases = rows;
    return true;
}

}  // namespace

bool splitCsv(std::string_view text, std::vector<std::vector<std::string>>& records, char& separator,
              std::string& error) {
    Window w(text);
    w.start(false);
    separator = separatorOf(w);
    records.clear();
    w.start(false);
    return scanCsv(
        w, separator,
        [&](std::span<const std::string> f, std::size_t) {
            records.emplace_back(f.begin(), f.end());
            return true;
        },
        error);
}

bool readCsvText(std::string_view bytes, DataSet& out, Progress& progress, std::string& error) {
    Window w(bytes);
    return readCsv(w, out, progress, error);
}

bool readCsvFile(const std::string& path, DataSet& out, Progress& progress, std::string& error, int opened,
                 std::size_t window) {
    int fd = opened >= 0 ? ::fcntl(opened, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be opened";
        return false;
    }
    struct stat st {};
    std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    Window w(fd, std::max<std::size_t>(window, 1), size);
    bool ok = readCsv(w, out, progress, error);
    ::close(fd);
    return ok;
}

}  // namespace interchange
