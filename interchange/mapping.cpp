#include "interchange/mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "platform/files/dosname.h"
#include "platform/terminal/screen.h"
#include "survey/labels.h"
#include "survey/labelsfile.h"

namespace interchange {

namespace {

std::string cleanName(std::string_view source) {
    std::string n;
    for (unsigned char c : source) {
        c = static_cast<unsigned char>(platform::upperKey(c));
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // A UTF-8 character is one replacement, not one per byte.
        if (c >= 0x80 && (c & 0xC0) == 0x80) continue;
        n += ok ? static_cast<char>(c) : '_';
    }
    return n;
}

}  // namespace

std::vector<std::string> surveyNames(const std::vector<std::string>& sourceNames) {
    std::vector<std::string> cut;
    cut.reserve(sourceNames.size());
    for (std::size_t i = 0; i < sourceNames.size(); ++i) {
        std::string n = cleanName(sourceNames[i]);
        if (n.empty()) n = "V" + std::to_string(i + 1);
        cut.push_back(n.substr(0, survey::kMaxNameLength));
    }
    // Names that are already valid and unique keep their place; a clash is
    // resolved in source order by numbering the later ones.
    std::set<std::string> taken(cut.begin(), cut.end());
    std::set<std::string> used;
    std::vector<std::string> out;
    for (const std::string& n : cut) {
        if (!used.count(n)) {
            used.insert(n);
            out.push_back(n);
            continue;
        }
        for (int k = 2;; ++k) {
            std::string suffix = std::to_string(k);
            std::string cand = n.substr(0, survey::kMaxNameLength - suffix.size()) + suffix;
            if (!used.count(cand) && !taken.count(cand)) {
                used.insert(cand);
                out.push_back(cand);
                break;
            }
        }
    }
    return out;
}

LabelText labelText(std::string_view utf8, std::size_t limit) {
    LabelText t;
    std::string s = platform::utf8ToCp437(utf8);
    for (char& c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
        if (c == '"') c = '\'';
    }
    if (s.size() > limit) {
        s.resize(limit);
        t.cut = true;
    }
    t.cp437 = std::move(s);
    return t;
}

// ---- dates ----

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

}  // namespace

TimeKind timeKind(std::string_view format, SourceKind source) {
    std::string f = platform::upperAscii(format);
    if (source == SourceKind::Stata) {
        if (startsWith(f, "%TD") || f == "%D" || startsWith(f, "%D")) return TimeKind::Date;
        if (startsWith(f, "%TC")) return TimeKind::DateTime;
        return TimeKind::None;
    }
    if (source == SourceKind::Spss) {
        for (const char* p : {"DATETIME", "YMDHMS"})
            if (startsWith(f, p)) return TimeKind::DateTime;
        for (const char* p : {"DATE", "ADATE", "EDATE", "JDATE", "SDATE", "QYR", "MOYR", "WKYR"})
            if (startsWith(f, p)) return TimeKind::Date;
        for (const char* p : {"TIME", "DTIME", "MTIME"})
            if (startsWith(f, p)) return TimeKind::Time;
        return TimeKind::None;
    }
    if (source == SourceKind::Sas) {
        for (const char* p : {"DATETIME", "E8601DT", "B8601DT", "DATEAMPM"})
            if (startsWith(f, p)) return TimeKind::DateTime;
        for (const char* p : {"DATE", "MMDDYY", "DDMMYY", "YYMMDD", "E8601DA", "B8601DA", "JULIAN", "MONYY",
                              "WEEKDATE", "WORDDATE", "YYMON", "NLDATE"})
            if (startsWith(f, p)) return TimeKind::Date;
        for (const char* p : {"TIME", "HHMM", "E8601TM", "TOD"})
            if (startsWith(f, p)) return TimeKind::Time;
    }
    return TimeKind::None;
}

double timeValue(double v, TimeKind kind, std::string_view format, SourceKind source) {
    if (std::isnan(v) || kind == TimeKind::None) return v;
    if (kind == TimeKind::Time) return v;  // seconds in every source
    // Seconds since the source's epoch.
    static const long long k1960 = daysFromCivil(1960, 1, 1), k1582 = daysFromCivil(1582, 10, 14);
    double seconds = 0;
    long long epoch = k1960;
    if (source == SourceKind::Spss) {
        seconds = v;
        epoch = k1582;
    } else if (source == SourceKind::Stata) {
        bool days = kind == TimeKind::Date;
        (void)format;
        seconds = days ? v * 86400.0 : v / 1000.0;
    } else {
        seconds = kind == TimeKind::Date ? v * 86400.0 : v;
    }
    // Past about three million years no calendar date is meant, and the
    // whole seconds would no longer fit the integer arithmetic below.
    constexpr double kFarthest = 1e14;
    double whole = std::floor(seconds);
    if (!(std::fabs(whole) <= kFarthest)) return kSystemMissing;
    auto s = static_cast<long long>(whole);
    long long day = s / 86400 - (s % 86400 < 0 ? 1 : 0);
    long long rest = s - day * 86400;
    long long y;
    unsigned m, d;
    civilFromDays(epoch + day, y, m, d);
    double date = static_cast<double>(y) * 10000 + m * 100 + d;
    if (kind == TimeKind::Date) return date;
    return date * 1000000 + static_cast<double>(rest / 3600 * 10000 + rest % 3600 / 60 * 100 + rest % 60);
}

std::string_view timeDescription(TimeKind kind) {
    switch (kind) {
        case TimeKind::Date: return "date as YYYYMMDD";
        case TimeKind::DateTime: return "date and time as YYYYMMDDhhmmss";
        case TimeKind::Time: return "time as seconds";
        case TimeKind::None: break;
    }
    return "";
}

std::string_view kindName(Kind k) {
    switch (k) {
        case Kind::Coded: return "coded";
        case Kind::Recoded: return "recoded";
        case Kind::RecodedString: return "recoded-string";
        case Kind::Measurement: return "measurement";
        case Kind::Date: return "date";
        case Kind::LeftOut: return "left-out";
    }
    return "";
}

std::string shownText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // The C1 controls in UTF-8 (C2 80 to C2 9F) start sequences too.
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(s[i + 1]) >= 0x80) {
            out += '?';
            ++i;
            continue;
        }
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return out;
}

bool readAsUtf8(const std::vector<std::string>& lines) {
    bool multibyte = false;
    for (const std::string& l : lines) {
        for (std::size_t i = 0; i < l.size();) {
            std::size_t at = i;
            if (platform::decodeUtf8(l, i) == 0xFFFD && i == at + 1) return false;
            multibyte = multibyte || i > at + 1;
        }
    }
    return multibyte;
}

void appendNumberText(std::string& out, double v) {
    char buf[64];
    // Whole numbers in full, as a reader of integers takes them.
    bool whole = v == std::floor(v) && std::fabs(v) < 1e15;
    if (whole && v == 0) v = 0;  // -0 as 0
    auto r = whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string numberText(double v) {
    std::string s;
    appendNumberText(s, v);
    return s;
}

// ---- planning ----

namespace {

// The code a measurement's missing cases take: the first of 0, -9, -99, ...
// that no case holds, so no real value is lost at the missing question.
template <class Values, class Value>
std::string measurementMissing(const Values& values, Value&& value) {
    constexpr int kCandidates = 16;
    double cand[kCandidates];
    bool held[kCandidates] = {};
    cand[0] = 0;
    for (int k = 1; k < kCandidates; ++k) cand[k] = cand[k - 1] * 10 - 9;
    for (const auto& x : values) {
        double v = value(x);
        if (v <= 0 && v >= cand[kCandidates - 1])
            for (int k = 0; k < kCandidates; ++k) held[k] |= v == cand[k];
    }
    for (int k = 0; k < kCandidates; ++k)
        if (!held[k]) return numberText(cand[k]);
    return numberText(cand[kCandidates - 1] * 10 - 9);
}

std::string quoted(std::string_view s) { return "\"" + shownText(s) + "\""; }

void cutNote(VariablePlan& p, bool labelCut, int valueCuts) {
    if (labelCut) p.changes.push_back("label cut to 25");
    if (valueCuts > 0) p.changes.push_back(std::to_string(valueCuts) + " value label(s) cut to 16");
    // Said here, or the user meets it only as the modules' range message.
    if (p.valueLabels.size() > static_cast<std::size_t>(kMaxKeptCode))
        p.changes.push_back(std::to_string(p.valueLabels.size()) + " codes: PX-FREQ1 and PX-CROSS take codes up to " +
                            std::to_string(kMaxKeptCode) + " only");
}

void planString(VariablePlan& p, const SourceVariable& v) {
    std::set<std::string> missing(v.missingStrings.begin(), v.missingStrings.end());
    std::vector<bool> used(v.texts.size(), false);
    for (std::size_t r = 0; r < v.textIndex.size(); ++r) used[v.textIndex[r]] = true;
    // The codes follow the texts in byte order, labelled texts included even
    // when no case holds them.
    std::map<std::string, int> codes;
    for (std::size_t i = 0; i < v.texts.size(); ++i)
        if (used[i] && !v.texts[i].empty() && !missing.count(v.texts[i])) codes[v.texts[i]] = 0;
    for (const auto& [text, label] : v.stringLabels)
        if (!text.empty() && !missing.count(text)) codes[text] = 0;
    if (codes.size() + 1 > kMaxPairEntries) {
        p.kind = Kind::LeftOut;
        p.changes.push_back("left out: " + std::to_string(codes.size()) + " different texts need more than " +
                            std::to_string(kMaxPairEntries) + " labels entries");
        return;
    }
    p.kind = Kind::RecodedString;
    int k = 0, cuts = 0;
    std::string map = "codes";
    for (auto& [text, code] : codes) {
        code = ++k;
        auto it = v.stringLabels.find(text);
        LabelText t = labelText(it != v.stringLabels.end() ? it->second : text, survey::kMaxValueLabel);
        cuts += t.cut;
        p.valueLabels.push_back(t.cp437);
        map += " " + quoted(text) + "=" + std::to_string(code);
    }
    p.textCode.assign(v.texts.size(), 0);
    for (std::size_t i = 0; i < v.texts.size(); ++i) {
        auto it = codes.find(v.texts[i]);
        if (it != codes.end()) p.textCode[i] = it->second;
    }
    for (std::size_t r = 0; r < v.textIndex.size() && !p.anyMissing; ++r)
        if (p.textCode[v.textIndex[r]] == 0) p.anyMissing = true;
    p.missingCode = "0";
    p.changes.push_back(map);
    cutNote(p, false, cuts);
}

}  // namespace

VariablePlan planVariable(const SourceVariable& v, SourceKind source) {
    VariablePlan p;
    p.sourceKind = source;
    LabelText label = labelText(v.label, survey::kMaxVariableLabel);
    p.label = label.cp437;
    if (label.cut) p.changes.push_back("label cut to 25");
    if (v.isString) {
        planString(p, v);
        return p;
    }
    for (double x : v.values)
        if (v.isMissing(x)) {
            p.anyMissing = true;
            break;
        }
    auto asIs = [&](double x) { return v.isMissing(x) ? kSystemMissing : x; };
    p.time = timeKind(v.format, source);
    if (p.time != TimeKind::None) {
        p.kind = Kind::Date;
        p.missingCode = measurementMissing(
            v.values, [&](double x) { return v.isMissing(x) ? kSystemMissing : timeValue(x, p.time, v.format, source); });
        p.changes.push_back(std::string(timeDescription(p.time)) + " (format " + shownText(v.format) + ")");
        if (!v.valueLabels.empty()) p.changes.push_back("value labels left out");
        return p;
    }
    // Labels of missing values name no code a module counts.
    std::map<double, std::string> labels;
    for (const auto& [value, text] : v.valueLabels)
        if (!v.isMissing(value)) labels[value] = text;
    // The codes: the labelled ones and the values the cases hold, gathered
    // only as far as a pair of files could hold them.
    std::set<double> codes;
    if (!labels.empty()) {
        for (const auto& l : labels) codes.insert(l.first);
        for (double x : v.values) {
            if (codes.size() + 1 > kMaxPairEntries) break;
            if (!v.isMissing(x)) codes.insert(x);
        }
    }
    if (labels.empty() || codes.size() + 1 > kMaxPairEntries) {
        p.kind = Kind::Measurement;
        p.missingCode = measurementMissing(v.values, asIs);
        if (!labels.empty())
            p.changes.push_back("value labels left out: the different values need more than " +
                                std::to_string(kMaxPairEntries) + " labels entries");
        else if (!v.valueLabels.empty())
            p.changes.push_back("labels of missing values left out");
        return p;
    }
    bool kept = std::all_of(codes.begin(), codes.end(),
                            [](double c) { return c == std::floor(c) && c >= 1 && c <= kMaxKeptCode; });
    int cuts = 0;
    auto labelOf = [&](double code) {
        auto it = labels.find(code);
        if (it == labels.end()) return std::string();
        LabelText t = labelText(it->second, survey::kMaxValueLabel);
        cuts += t.cut;
        return t.cp437;
    };
    p.missingCode = "0";
    if (kept) {
        p.kind = Kind::Coded;
        int top = static_cast<int>(*codes.rbegin());
        for (int c = 1; c <= top; ++c) p.valueLabels.push_back(labelOf(c));
        int gaps = top - static_cast<int>(codes.size());
        if (gaps > 0) p.changes.push_back(std::to_string(gaps) + " unused code(s) given empty labels");
    } else {
        p.kind = Kind::Recoded;
        std::string map = "codes";
        int k = 0;
        for (double c : codes) {
            p.recode[c] = ++k;
            p.valueLabels.push_back(labelOf(c));
            map += " " + numberText(c) + "=" + std::to_string(k);
        }
        p.changes.push_back(map);
    }
    cutNote(p, false, cuts);
    if (!v.valueLabels.empty() && labels.size() < v.valueLabels.size())
        p.changes.push_back("labels of missing values left out");
    return p;
}

void appendField(std::string& out, const VariablePlan& p, const SourceVariable& v, std::size_t row) {
    if (p.kind == Kind::LeftOut) return;
    if (p.kind == Kind::RecodedString) {
        int c = p.textCode[v.textIndex[row]];
        out += c == 0 ? p.missingCode : std::to_string(c);
        return;
    }
    double x = v.values[row];
    if (v.isMissing(x)) {
        out += p.missingCode;
        return;
    }
    if (p.kind == Kind::Coded || p.kind == Kind::Recoded) {
        char buf[16];
        int c = p.kind == Kind::Coded ? static_cast<int>(x) : p.recode.at(x);
        out.append(buf, std::to_chars(buf, buf + sizeof buf, c).ptr);
        return;
    }
    appendNumberText(out, p.kind == Kind::Date ? timeValue(x, p.time, v.format, p.sourceKind) : x);
}

int placeVariables(std::vector<VariablePlan>& plans) {
    int pair = 0, field = 0;
    std::size_t entries = 0, chars = 0;
    for (VariablePlan& p : plans) {
        if (p.kind == Kind::LeftOut) continue;
        std::size_t more = p.width + (field > 0 ? 1 : 0);
        if (pair == 0 || entries + p.entries() > kMaxPairEntries || chars + more > kMaxRecordChars) {
            ++pair;
            field = 0;
            entries = 0;
            chars = 0;
            more = p.width;
        }
        p.pair = pair;
        p.field = ++field;
        entries += p.entries();
        chars += more;
    }
    return pair;
}

std::string pairFileName(const std::string& path, int pair) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    return path.substr(0, dot) + std::to_string(pair) + path.substr(dot);
}

int labelledCode(int position, std::optional<int> minValue) {
    if (minValue && *minValue <= 0) return *minValue + position - 1;
    return position;
}

}  // namespace interchange
