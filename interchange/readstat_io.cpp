#include "interchange/readstat_io.h"

#include <readstat.h>

#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "interchange/mapping.h"
#include "platform/fdio.h"

namespace interchange {

namespace {

struct Reading {
    DataSet* data = nullptr;
    Progress* progress = nullptr;
    std::string error;
    std::vector<std::string> labelSetOf;  // per variable
    std::map<std::string, std::vector<std::pair<readstat_value_t, std::string>>> labelSets;
    std::vector<std::unordered_map<std::string, std::uint32_t>> interned;
    std::map<std::string, std::map<std::string, std::string>> stringSets;
    std::map<std::string, std::map<double, std::string>> numberSets;
};

int onMetadata(readstat_metadata_t* m, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    long long rows = readstat_get_row_count(m);
    if (rows > static_cast<long long>(kMaxCases)) {
        r->error = "it holds " + std::to_string(rows) + " cases, more than the 10,000,000 a survey may hold";
        return READSTAT_HANDLER_ABORT;
    }
    if (rows > 0) r->data->cases = static_cast<std::size_t>(rows);
    return READSTAT_HANDLER_OK;
}

int onVariable(int index, readstat_variable_t* v, const char* valLabels, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    auto i = static_cast<std::size_t>(index);
    if (r->data->vars.size() <= i) r->data->vars.resize(i + 1);
    if (r->labelSetOf.size() <= i) r->labelSetOf.resize(i + 1);
    if (r->interned.size() <= i) r->interned.resize(i + 1);
    SourceVariable& sv = r->data->vars[i];
    const char* name = readstat_variable_get_name(v);
    const char* label = readstat_variable_get_label(v);
    const char* format = readstat_variable_get_format(v);
    sv.name = name ? name : "";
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
            if (s) sv.missingStrings.emplace_back(s);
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
    std::string text = label ? label : "";
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(value);
        r->stringSets[set][s ? s : ""] = text;
    } else if (!readstat_value_is_system_missing(value) && !readstat_value_is_tagged_missing(value)) {
        r->numberSets[set][readstat_double_value(value)] = text;
    }
    return READSTAT_HANDLER_OK;
}

int onValue(int row, readstat_variable_t* v, readstat_value_t value, void* ctx) {
    auto* r = static_cast<Reading*>(ctx);
    auto i = static_cast<std::size_t>(readstat_variable_get_index(v));
    auto at = static_cast<std::size_t>(row);
    if (at >= kMaxCases) {
        r->error = "it holds more than the 10,000,000 cases a survey may hold";
        return READSTAT_HANDLER_ABORT;
    }
    SourceVariable& sv = r->data->vars[i];
    if (sv.isString) {
        const char* s = readstat_string_value(value);
        std::string text = s ? s : "";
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
    if (r->error.empty() && message) {
        r->error = message;
        while (!r->error.empty() && (r->error.back() == '\n' || r->error.back() == '.')) r->error.pop_back();
    }
}

int onProgress(double share, void* ctx) {
    static_cast<Reading*>(ctx)->progress->show(share);
    return READSTAT_HANDLER_OK;
}

}  // namespace

bool readStatFile(const std::string& path, Format format, DataSet& out, Progress& progress, std::string& error) {
    Reading r;
    r.data = &out;
    r.progress = &progress;
    out = DataSet{};
    out.kind = format == Format::Dta ? SourceKind::Stata
               : (format == Format::Sas7bdat || format == Format::Xpt) ? SourceKind::Sas
                                                                        : SourceKind::Spss;
    readstat_parser_t* parser = readstat_parser_init();
    readstat_set_metadata_handler(parser, onMetadata);
    readstat_set_variable_handler(parser, onVariable);
    readstat_set_value_label_handler(parser, onValueLabel);
    readstat_set_value_handler(parser, onValue);
    readstat_set_error_handler(parser, onError);
    readstat_set_progress_handler(parser, onProgress);
    readstat_error_t rc = READSTAT_OK;
    switch (format) {
        case Format::Sav:
        case Format::Zsav: rc = readstat_parse_sav(parser, path.c_str(), &r); break;
        case Format::Por: rc = readstat_parse_por(parser, path.c_str(), &r); break;
        case Format::Dta: rc = readstat_parse_dta(parser, path.c_str(), &r); break;
        case Format::Sas7bdat: rc = readstat_parse_sas7bdat(parser, path.c_str(), &r); break;
        case Format::Xpt: rc = readstat_parse_xport(parser, path.c_str(), &r); break;
        default: rc = READSTAT_ERROR_PARSE; break;
    }
    readstat_parser_free(parser);
    progress.done();
    if (rc != READSTAT_OK || !r.error.empty()) {
        std::string what = readstat_error_message(rc);
        error = r.error.empty() ? what : (rc == READSTAT_OK || rc == READSTAT_ERROR_USER_ABORT ? r.error
                                                                                                 : what + ": " + r.error);
        if (rc == READSTAT_ERROR_PARSE || rc == READSTAT_ERROR_READ || rc == READSTAT_ERROR_SEEK ||
            rc == READSTAT_ERROR_ROW_COUNT_MISMATCH || rc == READSTAT_ERROR_COLUMN_COUNT_MISMATCH ||
            rc == READSTAT_ERROR_ROW_WIDTH_MISMATCH)
            error = "damaged or truncated " + std::string(formatName(format)) + " (" + error + ")";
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
    return true;
}

// ---- writing ----

namespace {

struct Writing {
    int fd = -1;
    std::string error;
};

ssize_t writeBytes(const void* data, size_t len, void* ctx) {
    auto* w = static_cast<Writing*>(ctx);
    if (!platform::writeAll(w->fd, static_cast<const char*>(data), len)) return -1;
    return static_cast<ssize_t>(len);
}

void onWriteError(const char* message, void* ctx) {
    auto* w = static_cast<Writing*>(ctx);
    if (w->error.empty() && message) w->error = message;
}

std::string failure(readstat_error_t rc, const Writing& w) {
    return w.error.empty() ? readstat_error_message(rc) : w.error;
}

}  // namespace

bool writeStatFile(const DataSet& data, Format format, int fd, Progress& progress, std::string& error) {
    Writing w;
    w.fd = fd;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, writeBytes);
    readstat_writer_set_error_handler(writer, onWriteError);
    bool dta = format == Format::Dta;
    // Stata 11/12's format: the newest that every Stata reader takes.
    if (dta) readstat_writer_set_file_format_version(writer, 115);
    std::vector<readstat_variable_t*> vars;
    for (const SourceVariable& v : data.vars) {
        readstat_variable_t* rv = readstat_add_variable(writer, v.name.c_str(), READSTAT_TYPE_DOUBLE, 0);
        readstat_variable_set_label(rv, v.label.c_str());
        if (!dta && !v.format.empty()) readstat_variable_set_format(rv, v.format.c_str());
        if (!v.valueLabels.empty()) {
            readstat_label_set_t* set =
                readstat_add_label_set(writer, dta ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, v.name.c_str());
            for (const auto& [code, text] : v.valueLabels) {
                if (dta) {
                    // Stata labels whole numbers only.
                    if (code == std::floor(code) && std::fabs(code) < 2147483647.0)
                        readstat_label_int32_value(set, static_cast<int32_t>(code), text.c_str());
                } else {
                    readstat_label_double_value(set, code, text.c_str());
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
    if (rc != READSTAT_OK) {
        error = failure(rc, w);
        return false;
    }
    return true;
}

}  // namespace interchange
