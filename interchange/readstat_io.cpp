#include "interchange/readstat_io.h"

#include <readstat.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "interchange/cli.h"
#include "interchange/csv.h"
#include "interchange/mapping.h"
#include "platform/files/doserror.h"
#include "platform/files/fdio.h"

namespace interchange {

namespace {

struct Reading {
    DataSet* data = nullptr;
    Progress* progress = nullptr;
    std::string error;
    bool damaged = false;  // error says what a damaged file gave
    std::vector<std::string> labelSetOf;  // per variable
    std::map<std::string, std::vector<std::pair<readstat_value_t, std::string>>> labelSets;
    std::vector<std::unordered_map<std::string, std::uint32_t>> interned;
    std::map<std::string, std::map<std::string, std::string>> stringSets;
    std::map<std::string, std::map<double, std::string>> numberSets;
};

// SPSS pads strings with blanks to their width, and the padding means
// nothing: a portable file's value labels carry it where its data do not.
std::string spssText(const char* s, SourceKind kind) {
    // A null string becomes an empty one, so callers can pass on what the parser hands over
    // unchecked.
    std::string t = s ? s : "";
    if (kind == SourceKind::Spss)
        while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

int onWeight(readstat_variable_t* v, void* ctx) {
    const char* name = v ? readstat_variable_get_name(v) : nullptr;
    if (name) static_cast<Reading*>(ctx)->data->weight = name;
    return READSTAT_HANDLER_OK;
}

int onMetadata(readstat_metadata_t* m, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    long long rows = readstat_get_row_count(m);
    if (rows > static_cast<long long>(kMaxCases)) {
        r->error = "it holds " + std::to_string(rows) + " cases, more than the 10,000,000 a survey may hold";
        return READSTAT_HANDLER_ABORT;
    }
    // A count of zero or less leaves cases at 0; then no memory is reserved ahead and the
    // truncation check after the parse has nothing to compare with.
    if (rows > 0) r->data->cases = static_cast<std::size_t>(rows);
    return READSTAT_HANDLER_OK;
}

// What a damaged file hands back is checked before use: a parser may give
// null strings, indexes out of order and counts the data do not keep to.
int damaged(Reading* r, const std::string& what) {
    if (r->error.empty()) r->error = what;
    r->damaged = true;
    return READSTAT_HANDLER_ABORT;
}

int onVariable(int index, readstat_variable_t* v, const char* valLabels, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    // Variables come in order, each once.
    if (!v || index < 0 || static_cast<std::size_t>(index) > r->data->vars.size())
        return damaged(r, "a variable out of order");
    const char* given = readstat_variable_get_name(v);
    if (!given || !*given) return damaged(r, "variable " + std::to_string(index + 1) + " has no name");
    auto i = static_cast<std::size_t>(index);
    if (r->data->vars.size() <= i) r->data->vars.resize(i + 1);
    if (r->labelSetOf.size() <= i) r->labelSetOf.resize(i + 1);
    if (r->interned.size() <= i) r->interned.resize(i + 1);
    SourceVariable& sv = r->data->vars[i];
    const char* label = readstat_variable_get_label(v);
    const char* format = readstat_variable_get_format(v);
    sv.name = given;
    sv.label = label ? label : "";
    sv.format = format ? format : "";
    sv.isString = readstat_variable_get_type_class(v) == READSTAT_TYPE_CLASS_STRING;
    r->labelSetOf[i] = valLabels ? valLabels : "";
    int n = readstat_variable_get_missing_ranges_count(v);
    for (int k = 0; k < n; ++k) {
        readstat_value_t lo = readstat_variable_get_missing_range_lo(v, k);
        readstat_value_t hi = readstat_variable_get_missing_range_hi(v, k);
        if (sv.isString) {
            const char* s = readstat_string_value(lo);
            if (s) sv.missingStrings.push_back(spssText(s, r->data->kind));
        } else {
            sv.missing.push_back({readstat_double_value(lo), readstat_double_value(hi)});
        }
    }
    if (r->data->cases > 0) {
        if (sv.isString)
            sv.textIndex.reserve(r->data->cases);
        else
            sv.values.reserve(r->data->cases);
    }
    return READSTAT_HANDLER_OK;
}

int onValueLabel(const char* set, readstat_value_t value, const char* label, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    if (!set) return READSTAT_HANDLER_OK;  // a label of no set labels nothing
    std::string text = label ? label : "";
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        r->stringSets[set][spssText(readstat_string_value(value), r->data->kind)] = text;
    } else if (!readstat_value_is_system_missing(value) && !readstat_value_is_tagged_missing(value)) {
        r->numberSets[set][readstat_double_value(value)] = text;
    }
    return READSTAT_HANDLER_OK;
}

int onValue(int row, readstat_variable_t* v, readstat_value_t value, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    const int index = v ? readstat_variable_get_index(v) : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= r->data->vars.size() || row < 0)
        return damaged(r, "a value of no variable");
    auto i = static_cast<std::size_t>(index);
    auto at = static_cast<std::size_t>(row);
    if (at >= kMaxCases) {
        r->error = "it holds more than the 10,000,000 cases a survey may hold";
        return READSTAT_HANDLER_ABORT;
    }
    SourceVariable& sv = r->data->vars[i];
    if (sv.isString) {
        std::string text = spssText(readstat_string_value(value), r->data->kind);
        auto& ids = r->interned[i];
        auto [it, fresh] = ids.try_emplace(text, static_cast<std::uint32_t>(sv.texts.size()));
        if (fresh) sv.texts.push_back(text);
        if (sv.textIndex.size() <= at) sv.textIndex.resize(at + 1, 0);
        sv.textIndex[at] = it->second;
    } else {
        double x = (readstat_value_is_system_missing(value) || readstat_value_is_tagged_missing(value))
                       ? kSystemMissing
                       : readstat_double_value(value);
        if (sv.values.size() == at)
            sv.values.push_back(x);
        else {
            if (sv.values.size() < at + 1) sv.values.resize(at + 1, kSystemMissing);
            sv.values[at] = x;
        }
    }
    return READSTAT_HANDLER_OK;
}

void onError(const char* message, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    // The first message wins, so a reason set by onMetadata or onValue is not replaced by what the
    // parser says afterwards. Trailing full stops and line ends go because the text may be set
    // inside brackets later.
    if (r->error.empty() && message) {
        r->error = message;
        while (!r->error.empty() && (r->error.back() == '\n' || r->error.back() == '.')) r->error.pop_back();
    }
}

int onProgress(double share, void* ctx) {
    static_cast<Reading*>(ctx)->progress->show(share);
    return READSTAT_HANDLER_OK;
}

// A portable file's character table may give one byte at two positions:
// PSPP writes the digits, '-', '(' and ')' again further on. Its readers
// take the first position; ReadStat takes the last, and then reads no digit
// as a digit. The parser reads the file through this input, which shows it
// the table with each byte at its first position only.
struct PortableInput {
    int given = -1;  // the file already open, else opened by its name
    bool portable = false;
    // The descriptor, the parser's position in the file, and the bytes to show in place of those
    // on disk. It is the I/O context, separate from the Reading that the data handlers receive.
    int fd = -1;
    off_t at = 0;
    std::vector<std::pair<off_t, char>> patch;  // file offset, byte shown
};

// The table is the 256 characters after the 200 of the splash, counted
// without the line ends.
std::vector<std::pair<off_t, char>> portableTablePatch(std::string_view head) {
    constexpr std::size_t kSplash = 200, kTable = 256;
    std::vector<off_t> offset;
    // Records where each counted character lies in the raw bytes. With lines of 80 characters
    // ended by CR LF, table position 0 is character 200, which two line ends push to file offset
    // 204.
    for (std::size_t i = 0; i < head.size() && offset.size() < kSplash + kTable; ++i)
        if (head[i] != '\r' && head[i] != '\n') offset.push_back(static_cast<off_t>(i));
    std::vector<std::pair<off_t, char>> patch;
    // Fewer than 456 characters hold no whole table; the empty patch leaves the bytes as they are,
    // and the parser judges the file.
    if (offset.size() < kSplash + kTable) return patch;
    // The byte at table position 0 stands in for every repeat. If '5' is at positions 69 and 180,
    // position 180 is shown as this byte and 69 is kept. Repeats of the byte itself need no patch.
    const char unused = head[static_cast<std::size_t>(offset[kSplash])];
    bool seen[256] = {};
    for (std::size_t k = 0; k < kTable; ++k) {
        off_t at = offset[kSplash + k];
        auto byte = static_cast<unsigned char>(head[static_cast<std::size_t>(at)]);
        if (seen[byte] && byte != static_cast<unsigned char>(unused)) patch.emplace_back(at, unused);
        seen[byte] = true;
    }
    return patch;
}

int portableOpen(const char* path, void* ctx) {
    auto* in = static_cast<PortableInput*>(ctx);
    in->fd = in->given >= 0 ? ::fcntl(in->given, F_DUPFD_CLOEXEC, 0) : ::open(path, O_RDONLY | O_CLOEXEC);
    if (in->fd < 0) return -1;
    in->at = 0;
    if (!in->portable) return in->fd;
    char buf[2048];
    std::size_t got = 0;
    platform::readAllAt(in->fd, buf, sizeof buf, 0, got);
    in->patch = portableTablePatch(std::string_view(buf, got));
    return in->fd;
}

int portableClose(void* ctx) {
    auto* in = static_cast<PortableInput*>(ctx);
    int rc = in->fd >= 0 ? ::close(in->fd) : 0;
    // Marks the input as closed, so a second close returns 0 and does not touch a descriptor
    // number that may since have been given to another file.
    in->fd = -1;
    return rc;
}

readstat_off_t portableSeek(readstat_off_t offset, readstat_io_flags_t whence, void* ctx) {
    auto* in = static_cast<PortableInput*>(ctx);
    // The reads are positioned, so the position is kept here.
    off_t to = whence == READSTAT_SEEK_SET   ? static_cast<off_t>(offset)
               : whence == READSTAT_SEEK_CUR ? in->at + static_cast<off_t>(offset)
                                             : ::lseek(in->fd, static_cast<off_t>(offset), SEEK_END);
    // A target before the start of the file is refused, and the kept position stays where it was.
    if (to < 0) return -1;
    in->at = to;
    return to;
}

ssize_t portableRead(void* buf, size_t nbyte, void* ctx) {
    auto* in = static_cast<PortableInput*>(ctx);
    std::size_t got = 0;
    // Bytes obtained before a failure are still handed over; only a failure with nothing read is
    // reported as an error.
    if (!platform::readAllAt(in->fd, buf, nbyte, in->at, got) && got == 0) return -1;
    const off_t end = in->at + static_cast<off_t>(got);
    // Patches are held by file offset, so they apply however the parser divides its reads. A read
    // of 100 bytes from offset 204 covers 204 to 303, and a patch at 300 changes byte 96 of the
    // buffer.
    for (const auto& [at, byte] : in->patch)
        if (at >= in->at && at < end) static_cast<char*>(buf)[at - in->at] = byte;
    in->at = end;
    return static_cast<ssize_t>(got);
}

readstat_error_t portableUpdate(long size, readstat_progress_handler progress, void* user, void* ctx) {
    auto* in = static_cast<PortableInput*>(ctx);
    // A size of zero or less would make the share meaningless or divide by zero, so no progress is
    // reported then.
    if (!progress || size <= 0) return READSTAT_OK;
    if (progress(static_cast<double>(in->at) / static_cast<double>(size), user) != READSTAT_HANDLER_OK)
        return READSTAT_ERROR_USER_ABORT;
    return READSTAT_OK;
}

}  // namespace

namespace {

SourceKind sourceKindOf(Format format) {
    return format == Format::Dta                                  ? SourceKind::Stata
           : format == Format::Sas7bdat || format == Format::Xpt ? SourceKind::Sas
                                                                   : SourceKind::Spss;
}

std::string errorText(readstat_error_t rc) {
    const char* text = readstat_error_message(rc);
    return text ? text : "error " + std::to_string(static_cast<int>(rc));
}

readstat_error_t parse(readstat_parser_t* parser, Format format, const std::string& path, Reading& r,
                       PortableInput& portable) {
    readstat_set_metadata_handler(parser, onMetadata);
    readstat_set_variable_handler(parser, onVariable);
    readstat_set_fweight_handler(parser, onWeight);
    readstat_set_value_label_handler(parser, onValueLabel);
    readstat_set_value_handler(parser, onValue);
    readstat_set_error_handler(parser, onError);
    readstat_set_progress_handler(parser, onProgress);
    // Every format is read through this input: it reads the file already
    // open, and shows a portable file's table as its readers take it.
    if (format == Format::Por || portable.given >= 0) {
        portable.portable = format == Format::Por;
        readstat_set_open_handler(parser, portableOpen);
        readstat_set_close_handler(parser, portableClose);
        readstat_set_seek_handler(parser, portableSeek);
        readstat_set_read_handler(parser, portableRead);
        readstat_set_update_handler(parser, portableUpdate);
        readstat_set_io_ctx(parser, &portable);
    }
    switch (format) {
        case Format::Sav:
        case Format::Zsav: return readstat_parse_sav(parser, path.c_str(), &r);
        case Format::Por: return readstat_parse_por(parser, path.c_str(), &r);
        case Format::Dta: return readstat_parse_dta(parser, path.c_str(), &r);
        case Format::Sas7bdat: return readstat_parse_sas7bdat(parser, path.c_str(), &r);
        case Format::Xpt: return readstat_parse_xport(parser, path.c_str(), &r);
        default: return READSTAT_ERROR_PARSE;
    }
}

// Why a parse that ended in rc, or with an error of its own, failed.
std::string parseFailure(readstat_error_t rc, Reading& r, Format format) {
    std::string what = errorText(rc);
    // The parser's own report of a failed read repeats it with a stale errno.
    if (r.error.rfind("ReadStat: ", 0) == 0 && (rc == READSTAT_ERROR_READ || rc == READSTAT_ERROR_SEEK))
        r.error.clear();
    std::string error = r.error.empty() ? what
                        : (rc == READSTAT_OK || rc == READSTAT_ERROR_USER_ABORT ? r.error : what + ": " + r.error);
    if (r.damaged || rc == READSTAT_ERROR_PARSE || rc == READSTAT_ERROR_READ || rc == READSTAT_ERROR_SEEK ||
        rc == READSTAT_ERROR_ROW_COUNT_MISMATCH || rc == READSTAT_ERROR_COLUMN_COUNT_MISMATCH ||
        rc == READSTAT_ERROR_ROW_WIDTH_MISMATCH)
        error = "damaged or truncated " + std::string(formatName(format)) + " (" + error + ")";
    return error;
}

// Every column as long as the longest, and each variable's value labels.
void finishColumns(DataSet& out, Reading& r, std::size_t rows) {
    out.cases = rows;
    for (std::size_t i = 0; i < out.vars.size(); ++i) {
        SourceVariable& v = out.vars[i];
        if (v.isString) {
            if (v.textIndex.size() < rows) {
                auto [it, fresh] = r.interned[i].try_emplace("", static_cast<std::uint32_t>(v.texts.size()));
                if (fresh) v.texts.emplace_back();
                v.textIndex.resize(rows, it->second);
            }
        } else {
            v.values.resize(rows, kSystemMissing);
        }
        const std::string& set = r.labelSetOf[i];
        if (set.empty()) continue;
        if (v.isString) {
            auto it = r.stringSets.find(set);
            if (it != r.stringSets.end()) v.stringLabels = it->second;
        } else {
            auto it = r.numberSets.find(set);
            if (it != r.numberSets.end()) v.valueLabels = it->second;
        }
    }
}

}  // namespace

bool readStatFile(const std::string& path, Format format, DataSet& out, Progress& progress, std::string& error,
                  int opened) {
    Reading r;
    r.data = &out;
    r.progress = &progress;
    out = DataSet{};
    out.kind = sourceKindOf(format);
    // A transport file holds no count of its cases: its parser takes a file
    // cut inside a record as a shorter whole one. Every such file is a
    // whole number of 80-byte records.
    struct stat st {};
    const int statted = opened >= 0 ? ::fstat(opened, &st) : ::stat(path.c_str(), &st);
    if (format == Format::Xpt && statted == 0 && st.st_size % 80 != 0) {
        error = "truncated SAS transport file (" + std::to_string(st.st_size) +
                " bytes, not a whole number of 80-byte records)";
        return false;
    }
    readstat_parser_t* parser = readstat_parser_init();
    PortableInput portable;
    portable.given = opened;
    readstat_error_t rc = parse(parser, format, path, r, portable);
    readstat_parser_free(parser);
    progress.done();
    if (rc != READSTAT_OK || !r.error.empty()) {
        error = parseFailure(rc, r, format);
        return false;
    }
    // The cases are as many as the longest column; a shorter one lost its end.
    std::size_t rows = 0;
    for (const SourceVariable& v : out.vars) rows = std::max(rows, v.isString ? v.textIndex.size() : v.values.size());
    if (out.cases > rows && rows > 0) {
        error = "truncated " + std::string(formatName(format)) + " (" + std::to_string(rows) + " of " +
                std::to_string(out.cases) + " cases)";
        return false;
    }
    finishColumns(out, r, rows);
    return true;
}

// ---- writing ----

namespace {

struct Writing {
    int fd = -1;
    int failure = 0;  // the errno of the first failed write
    std::string error;
};

// The writer keeps what this returns as an unsigned size and takes only a
// short count for a failure (-1 would read as more than was asked): a
// failure returns 0, and is also kept here, since the writer does not look
// at every count.
ssize_t writeBytes(const void* data, size_t len, void* ctx) {
    auto* w = static_cast<Writing*>(ctx);
    if (w->failure != 0) return 0;
    if (!platform::writeAll(w->fd, static_cast<const char*>(data), len)) {
        w->failure = errno != 0 ? errno : EIO;
        return 0;
    }
    return static_cast<ssize_t>(len);
}

void onWriteError(const char* message, void* ctx) {
    auto* w = static_cast<Writing*>(ctx);
    if (w->error.empty() && message) w->error = message;
}

std::string failure(readstat_error_t rc, const Writing& w) {
    return w.error.empty() ? errorText(rc) : w.error;
}

}  // namespace

bool writeStatFile(const DataSet& data, Format format, int dtaVersion, int fd, Progress& progress,
                   std::string& error, int& lostChars) {
    Writing w;
    w.fd = fd;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, writeBytes);
    readstat_writer_set_error_handler(writer, onWriteError);
    bool dta = format == Format::Dta;
    if (dta) readstat_writer_set_file_format_version(writer, static_cast<uint8_t>(dtaVersion));
    // Text is encoded as the version defines it, and kept until the end
    // in case the writer holds on to it.
    const bool latin1 = dta && dtaVersion < kDtaUtf8Version;
    std::deque<std::string> texts;
    lostChars = 0;
    auto text = [&](const std::string& utf8) {
        texts.push_back(latin1 ? utf8ToLatin1(utf8, lostChars) : utf8);
        return texts.back().c_str();
    };
    std::vector<readstat_variable_t*> vars;
    for (const SourceVariable& v : data.vars) {
        readstat_variable_t* rv = readstat_add_variable(writer, v.name.c_str(), READSTAT_TYPE_DOUBLE, 0);
        readstat_variable_set_label(rv, text(v.label));
        if (!dta && !v.format.empty()) readstat_variable_set_format(rv, v.format.c_str());
        if (!v.valueLabels.empty()) {
            readstat_label_set_t* set =
                readstat_add_label_set(writer, dta ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, v.name.c_str());
            for (const auto& [code, label] : v.valueLabels) {
                if (dta) {
                    // Stata labels whole numbers only.
                    if (code == std::floor(code) && std::fabs(code) < 2147483647.0)
                        readstat_label_int32_value(set, static_cast<int32_t>(code), text(label));
                } else {
                    readstat_label_double_value(set, code, text(label));
                }
            }
            readstat_variable_set_label_set(rv, set);
        }
        if (!dta) {
            readstat_variable_set_measure(rv, v.valueLabels.empty() ? READSTAT_MEASURE_SCALE : READSTAT_MEASURE_NOMINAL);
            for (const MissingRange& m : v.missing) {
                if (m.lo == m.hi)
                    readstat_variable_add_missing_double_value(rv, m.lo);
                else
                    readstat_variable_add_missing_double_range(rv, m.lo, m.hi);
            }
        }
        vars.push_back(rv);
        // PSPP and SPSS weight by it on opening the file.
        if (!dta && !data.weight.empty() && v.name == data.weight) readstat_writer_set_fweight_variable(writer, rv);
    }
    auto rows = static_cast<long>(data.cases);
    readstat_error_t rc = dta ? readstat_begin_writing_dta(writer, &w, rows) : readstat_begin_writing_sav(writer, &w, rows);
    if (rc == READSTAT_OK) rc = readstat_validate_metadata(writer);
    for (std::size_t i = 0; rc == READSTAT_OK && i < vars.size(); ++i) rc = readstat_validate_variable(writer, vars[i]);
    for (std::size_t row = 0; rc == READSTAT_OK && row < data.cases; ++row) {
        rc = readstat_begin_row(writer);
        for (std::size_t i = 0; rc == READSTAT_OK && i < vars.size(); ++i) {
            double x = data.vars[i].values[row];
            bool missing = isSystemMissing(x) || (dta && data.vars[i].isUserMissing(x));
            rc = missing ? readstat_insert_missing_value(writer, vars[i]) : readstat_insert_double_value(writer, vars[i], x);
        }
        if (rc == READSTAT_OK) rc = readstat_end_row(writer);
        if ((row & 0xFFFF) == 0) progress.show(static_cast<double>(row) / static_cast<double>(data.cases));
    }
    if (rc == READSTAT_OK) rc = readstat_end_writing(writer);
    readstat_writer_free(writer);
    progress.done();
    if (w.failure != 0) {
        error = writeFailure(platform::dosErrorFromErrno(w.failure, true));
        return false;
    }
    if (rc != READSTAT_OK) {
        error = failure(rc, w);
        return false;
    }
    return true;
}

}  // namespace interchange
