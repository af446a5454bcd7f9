#include "interchange/csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <functional>
#include <span>
#include <unordered_map>

#include "interchange/mapping.h"
#include "platform/terminal/screen.h"

namespace interchange {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        // A U+FFFD in the text takes three bytes; an invalid byte one.
        if (platform::decodeUtf8(s, i) == 0xFFFD && i == at + 1) return false;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
    // 0x80-0x9F are control characters in Latin-1 that no text holds; a
    // spreadsheet's "Latin-1" is Windows-1252, which puts letters and signs
    // there (the five it leaves free become "?").
    static const char16_t k1252[32] = {0x20AC, u'?',  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, u'?',  0x017D, u'?',
                                       u'?',  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, u'?',  0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        char32_t u = c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace {

char separatorOf(std::string_view text) {
    std::size_t counts[3] = {0, 0, 0};
    const char seps[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text) {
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

// Calls onRecord(fields, line) for every record; a blank line is no record.
// The fields are kept from record to record so that their buffers are
// reused; onRecord sees the ones in use.
bool scanCsv(std::string_view text, char sep,
             const std::function<bool(std::span<const std::string>, std::size_t)>& onRecord,
             std::string& error, Progress* progress = nullptr) {
    std::vector<std::string> fields;
    std::size_t used = 0;  // fields in use this record
    std::size_t i = 0, n = text.size(), line = 1;
    auto field = [&]() -> std::string& {
        if (fields.size() <= used) fields.emplace_back();
        std::string& f = fields[used++];
        f.clear();
        return f;
    };
    std::size_t nextShow = 0;
    while (i < n) {
        std::size_t startLine = line;
        if (text[i] == '\n' || text[i] == '\r') {
            // A blank line.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
            ++line;
            continue;
        }
        used = 0;
        for (;;) {
            std::string& f = field();
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = "line " + std::to_string(startLine) + ": a quoted field is not closed";
                        return false;
                    }
                    char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            f += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    f += c;
                }
                if (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') {
                    error = "line " + std::to_string(line) + ": text after a closing quote";
                    return false;
                }
            } else {
                std::size_t start = i;
                while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') ++i;
                f.assign(text.substr(start, i - start));
            }
            if (i < n && text[i] == sep) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        if (!onRecord(std::span<const std::string>(fields.data(), used), startLine)) return false;
        if (progress && i >= nextShow) {
            progress->show(static_cast<double>(i) / static_cast<double>(n));
            nextShow = i + (1 << 20);
        }
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool missingField(std::string_view s) { return s.empty() || s == "NA"; }

// decimalComma: a spreadsheet that separates fields by semicolons or tabs
// writes "3500,50" for 3500.5, so one comma there stands for the point.
bool numberField(std::string_view s, double& v, bool decimalComma) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::string pointed;
    if (decimalComma) {
        std::size_t comma = s.find(',');
        if (comma != std::string_view::npos && s.find_first_of(",.", comma + 1) == std::string_view::npos &&
            s.find('.') == std::string_view::npos) {
            pointed.assign(s);
            pointed[comma] = '.';
            s = pointed;
        }
    }
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool splitCsv(std::string_view text, std::vector<std::vector<std::string>>& records, char& separator,
              std::string& error) {
    separator = separatorOf(text);
    records.clear();
    return scanCsv(
        text, separator,
        [&](std::span<const std::string> f, std::size_t) {
            records.emplace_back(f.begin(), f.end());
            return true;
        },
        error);
}

bool readCsvText(std::string_view bytes, DataSet& out, Progress& progress, std::string& error) {
    out = DataSet{};
    out.kind = SourceKind::Csv;
    std::string converted;
    // As Latin-1 these would split into fields of nonsense.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        error = "UTF-16 text (save it as CSV in UTF-8)";
        return false;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        error = "not a text file (it holds NUL bytes)";
        return false;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!validUtf8(bytes)) {
        converted = latin1ToUtf8(bytes);
        bytes = converted;
    }
    if (trimmed(bytes).find_first_not_of("\r\n") == std::string_view::npos) {
        error = "the file is empty";
        return false;
    }
    char sep = separatorOf(bytes);
    // First pass: the names, the shape and which columns are numeric.
    std::vector<bool> numeric;
    std::size_t width = 0, rows = 0;
    bool ok = scanCsv(
        bytes, sep,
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
            double v;
            for (std::size_t k = 0; k < width; ++k)
                if (numeric[k]) {
                    std::string_view t = trimmed(f[k]);
                    if (!missingField(t) && !numberField(t, v, sep != ',')) numeric[k] = false;
                }
            return true;
        },
        error, &progress);
    if (!ok) {
        progress.done();
        return false;
    }
    // Second pass: the values.
    std::vector<std::unordered_map<std::string, std::uint32_t>> interned(width);
    for (std::size_t k = 0; k < width; ++k) {
        out.vars[k].isString = !numeric[k];
        if (numeric[k])
            out.vars[k].values.reserve(rows);
        else
            out.vars[k].textIndex.reserve(rows);
        out.vars[k].format = numeric[k] ? "F8.2" : "A";
        // R writes a missing text as NA, and its read.csv takes NA as missing in every column.
        if (!numeric[k]) out.vars[k].missingStrings = {"NA"};
    }
    bool header = true;
    scanCsv(
        bytes, sep,
        [&](std::span<const std::string> f, std::size_t) {
            if (header) {
                header = false;
                return true;
            }
            for (std::size_t k = 0; k < width; ++k) {
                SourceVariable& v = out.vars[k];
                if (numeric[k]) {
                    std::string_view t = trimmed(f[k]);
                    double x = kSystemMissing;
                    if (!missingField(t)) numberField(t, x, sep != ',');
                    v.values.push_back(x);
                } else {
                    auto [it, fresh] = interned[k].try_emplace(f[k], static_cast<std::uint32_t>(v.texts.size()));
                    if (fresh) v.texts.push_back(f[k]);
                    v.textIndex.push_back(it->second);
                }
            }
            return true;
        },
        error);
    progress.done();
    out.cases = rows;
    return true;
}

bool readCsvFile(const std::string& path, DataSet& out, Progress& progress, std::string& error, int opened) {
    int fd = opened >= 0 ? ::fcntl(opened, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be opened";
        return false;
    }
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            error = "cannot be read";
            return false;
        }
        if (got == 0) break;
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return readCsvText(bytes, out, progress, error);
}

}  // namespace interchange
