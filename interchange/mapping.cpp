#include "interchange/mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/files/cp437.h"
#include "platform/files/dosname.h"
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

namespace {

// A character a note names as shown as "?": each once, and only the first
// few of them.
void keepLostChar(std::string& chars, std::string_view ch) {
    if (chars.size() < 24 && chars.find(ch) == std::string::npos) chars += ch;
}

}  // namespace

LabelText labelText(std::string_view utf8, std::size_t limit) {
    LabelText t;
    std::string& s = t.cp437;
    s.reserve(std::min(utf8.size(), limit + 1));
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t at = i;
        char32_t cp = platform::decodeUtf8(utf8, i);
        if (s.size() == limit) {
            t.cut = true;
            break;
        }
        auto c = static_cast<char>(platform::toCp437(cp));
        if (c == '?' && cp != U'?') {
            ++t.lost;
            if (cp != 0xFFFD) keepLostChar(t.lostChars, utf8.substr(at, i - at));
        }
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
        if (c == '"') c = '\'';
        s += c;
    }
    return t;
}

// ---- dates ----

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A Stata %tc format whose display shows only the time of day (%tcHH:MM:SS,
// %tchh:MM am): hours, minutes or seconds and no century, year, day or
// month (Mon, NN) of it.
bool stataTimeOfDay(std::string_view upper) {
    std::string_view shown = upper.substr(3);
    return shown.find_first_of("HMS") != std::string_view::npos &&
           shown.find_first_of("CYJNDOW") == std::string_view::npos;
}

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
        if (startsWith(f, "%TC")) return stataTimeOfDay(f) ? TimeKind::Time : TimeKind::DateTime;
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
    // Seconds in every source; Stata counts its clock in milliseconds.
    if (kind == TimeKind::Time) return source == SourceKind::Stata ? v / 1000.0 : v;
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

std::string shownShort(std::string_view s, std::size_t limit) {
    std::size_t i = 0, chars = 0;
    while (i < s.size() && chars < limit) {
        platform::decodeUtf8(s, i);
        ++chars;
    }
    if (i >= s.size()) return shownText(s);
    return shownText(s.substr(0, i)) + "... (" + std::to_string(s.size()) + " bytes)";
}

std::size_t shownWidth(std::string_view s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++chars) platform::decodeUtf8(s, i);
    return chars;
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

bool decimalForm(std::string_view s, bool& finite) {
    std::size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    // Only an exponent or some 300 digits can leave the range of a double.
    finite = digits < 300;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == exponent) return false;
        finite = false;
    }
    return i == n;
}

bool decimalValue(std::string_view s, double& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double x = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(x)) return false;
    v = x;
    return true;
}

bool finiteDecimal(std::string_view s, double& v) {
    bool finite = false;
    return decimalForm(s, finite) && decimalValue(s, v);
}

bool isFiniteDecimal(std::string_view s) {
    bool finite = false;
    double v;
    return decimalForm(s, finite) && (finite || decimalValue(s, v));
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digit runs compared as numbers, everything else byte by byte; 0 when the
// two are alike that way (T01 and T1).
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            int c = a.substr(i, ei - i).compare(b.substr(j, ej - j));
            if (c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

}  // namespace

bool categoryLess(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    bool na = finiteDecimal(a, x), nb = finiteDecimal(b, y);
    if (na != nb) return na;
    if (na && x != y) return x < y;
    if (!na) {
        int c = naturalCompare(a, b);
        if (c != 0) return c < 0;
    }
    return a < b;
}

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

std::string quoted(std::string_view s) { return "\"" + shownShort(s) + "\""; }

// A list for the report: the first ten items, then how many more.
class ShortList {
public:
    void add(const std::string& item) {
        if (count_++ < 10) text_ += (text_.empty() ? "" : ", ") + item;
    }
    bool empty() const { return count_ == 0; }
    std::string text() const { return count_ > 10 ? text_ + " and " + std::to_string(count_ - 10) + " more" : text_; }

private:
    std::string text_;
    std::size_t count_ = 0;
};

// What the value labels of a variable lost on the way into the labels file.
struct TextNotes {
    int cuts = 0, lost = 0;
    std::string lostChars;
    std::string add(const LabelText& t) {
        cuts += t.cut;
        lost += t.lost;
        for (std::size_t i = 0; i < t.lostChars.size();) {
            std::size_t at = i;
            platform::decodeUtf8(t.lostChars, i);
            keepLostChar(lostChars, std::string_view(t.lostChars).substr(at, i - at));
        }
        return t.cp437;
    }
};

void lostNote(std::vector<std::string>& changes, const char* what, int lost, const std::string& chars) {
    if (lost == 0) return;
    std::string shown = chars.empty() ? "" : " (" + shownText(chars) + ")";
    changes.push_back(std::to_string(lost) + " character(s) of the " + what + " shown as ?" + shown);
}

void cutNote(VariablePlan& p, const TextNotes& notes) {
    if (notes.cuts > 0) p.changes.push_back(std::to_string(notes.cuts) + " value label(s) cut to 16");
    lostNote(p.changes, "value labels", notes.lost, notes.lostChars);
    // Said here, or the user meets it only as the modules' range message.
    if (p.kind != Kind::Measurement && p.valueLabels.size() > static_cast<std::size_t>(kMaxKeptCode))
        p.changes.push_back(std::to_string(p.valueLabels.size()) + " codes: PX-FREQ1 and PX-CROSS take codes up to " +
                            std::to_string(kMaxKeptCode) + " only");
}

// The texts that get codes, in their order: those the cases hold and the
// labelled and stated ones, blank and missing texts left out.
std::vector<std::string> categories(const SourceVariable& v, const std::vector<bool>& used) {
    std::set<std::string> missing(v.missingStrings.begin(), v.missingStrings.end());
    std::set<std::string> keys;
    auto take = [&](const std::string& t) {
        if (!t.empty() && !missing.count(t)) keys.insert(t);
    };
    for (std::size_t i = 0; i < v.texts.size(); ++i)
        if (used[i]) take(v.texts[i]);
    for (const auto& [text, label] : v.stringLabels) take(text);
    for (const std::string& t : v.order) take(t);
    std::vector<std::string> out(keys.begin(), keys.end());
    std::map<std::string, std::size_t> stated;
    for (std::size_t i = 0; i < v.order.size(); ++i) stated.emplace(v.order[i], i);
    auto rank = [&](const std::string& t) {
        auto it = stated.find(t);
        return it == stated.end() ? stated.size() : it->second;
    };
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        std::size_t ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : categoryLess(a, b);
    });
    return out;
}

// The source's own missing texts the missing code now stands for.
void missingTextsNote(VariablePlan& p, const SourceVariable& v, const std::vector<bool>& used, SourceKind source) {
    if (source == SourceKind::Csv) return;  // NA and blanks only
    ShortList list;
    for (const std::string& m : std::set<std::string>(v.missingStrings.begin(), v.missingStrings.end())) {
        auto held = std::find(v.texts.begin(), v.texts.end(), m);
        auto label = v.stringLabels.find(m);
        bool present = held != v.texts.end() && used[static_cast<std::size_t>(held - v.texts.begin())];
        if (!present && label == v.stringLabels.end()) continue;
        list.add(quoted(m) + (label != v.stringLabels.end() ? " " + quoted(label->second) : ""));
    }
    if (!list.empty()) p.changes.push_back("missing code " + p.missingCode + " stands for " + list.text());
}

void planString(VariablePlan& p, const SourceVariable& v, SourceKind source) {
    // Which texts the cases hold, looked up once in all the cases.
    const std::vector<bool> held = v.textsHeld();
    std::vector<std::string> texts;
    if (!v.tooManyTexts) texts = categories(v, held);
    if (v.tooManyTexts || texts.size() + 1 > kMaxPairEntries) {
        p.kind = Kind::LeftOut;
        std::string count = v.tooManyTexts ? "more than " + std::to_string(kMaxPairEntries - 1)
                                           : std::to_string(texts.size());
        p.changes.push_back("left out: " + count + " different texts need more than " +
                            std::to_string(kMaxPairEntries) + " labels entries");
        return;
    }
    p.kind = Kind::RecodedString;
    TextNotes notes;
    std::string map = "codes";
    std::unordered_map<std::string, int> codes;
    for (const std::string& text : texts) {
        int code = static_cast<int>(codes.size()) + 1;
        codes.emplace(text, code);
        auto it = v.stringLabels.find(text);
        p.valueLabels.push_back(notes.add(labelText(it != v.stringLabels.end() ? it->second : text,
                                                    survey::kMaxValueLabel)));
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
    cutNote(p, notes);
    missingTextsNote(p, v, held, source);
}

// Which source codes, with their labels, the missing code now stands for:
// said whenever a code of the source's own (not only system-missing) goes.
void missingCodesNote(VariablePlan& p, const SourceVariable& v) {
    std::set<double> gone;
    bool system = false;
    for (double x : v.values) {
        if (isSystemMissing(x))
            system = true;
        else if (v.isUserMissing(x) && gone.size() < 64)
            gone.insert(x);
    }
    for (const auto& [value, text] : v.valueLabels)
        if (v.isMissing(value)) gone.insert(value);
    if (gone.empty()) return;
    ShortList list;
    if (system) list.add("system-missing");
    for (double c : gone) {
        auto it = v.valueLabels.find(c);
        list.add(numberText(c) + (it != v.valueLabels.end() ? " " + quoted(it->second) : ""));
    }
    p.changes.push_back("missing code " + p.missingCode + " stands for " + list.text());
}

// Value labels the survey files cannot keep, named in the report.
void leftOutNote(VariablePlan& p, const std::map<double, std::string>& labels, const std::set<double>& kept,
                 const std::string& why) {
    ShortList list;
    for (const auto& [code, text] : labels)
        if (!kept.count(code)) list.add(numberText(code) + " " + quoted(text));
    if (!list.empty()) p.changes.push_back("value label(s) left out" + why + ": " + list.text());
}

// A measurement whose values are whole and few (codes PX-FREQ1 or PX-CROSS
// can count) gets one entry for every code it may show, so that none of
// them shows another variable's labels by the positional rule. Its labels
// are kept where they cannot move: when no code lies below 1.
void planMeasurement(VariablePlan& p, const SourceVariable& v, const std::map<double, std::string>& labels,
                     const std::string& why) {
    p.kind = Kind::Measurement;
    p.missingCode = measurementMissing(v.values, [&](double x) { return v.isMissing(x) ? kSystemMissing : x; });
    std::optional<double> lo, hi;
    bool whole = true;
    for (double x : v.values) {
        if (v.isMissing(x)) continue;
        whole = whole && x == std::floor(x) && std::fabs(x) <= 32767;
        if (!lo || x < *lo) lo = x;
        if (!hi || x > *hi) hi = x;
    }
    std::set<double> kept;
    // A missing code other than 0 counts too: a user who takes the default
    // answer 0 instead leaves it among the values.
    if (lo && p.anyMissing && p.missingCode != "0") lo = std::min(*lo, std::stod(p.missingCode));
    if (lo && whole && *hi - std::min(*lo, 1.0) + 1 <= kMaxKeptCode + 1) {
        const int first = static_cast<int>(std::min(*lo, 1.0)), last = static_cast<int>(*hi);
        const int n = first >= 1 ? last : last - first + 1;
        p.valueLabels.assign(static_cast<std::size_t>(std::max(n, 0)), "");
        TextNotes notes;
        for (const auto& [code, text] : labels)
            if (first >= 1 && code == std::floor(code) && code >= 1 && code <= last) {
                p.valueLabels[static_cast<std::size_t>(code) - 1] = notes.add(labelText(text, survey::kMaxValueLabel));
                kept.insert(code);
            }
        std::size_t empty = std::count(p.valueLabels.begin(), p.valueLabels.end(), std::string());
        std::string range = std::to_string(first >= 1 ? 1 : first) + " to " + std::to_string(last);
        p.changes.push_back(kept.empty() ? std::to_string(empty) + " empty value label(s) for the codes " + range
                                         : "value labels for the codes " + range + ", " + std::to_string(empty) +
                                               " of them empty");
        cutNote(p, notes);
    }
    leftOutNote(p, labels, kept, why);
}

// The numeric variable's kind: codes kept, recoded, or a measurement.
void planNumbers(VariablePlan& p, const SourceVariable& v) {
    // Labels of missing values name no code a module counts.
    std::map<double, std::string> labels;
    for (const auto& [value, text] : v.valueLabels)
        if (!v.isMissing(value)) labels[value] = text;
    // The codes: the labelled ones and the values the cases hold, gathered
    // only as far as a pair of files could hold them.
    std::set<double> codes, unlabelled;
    if (!labels.empty()) {
        for (const auto& l : labels) codes.insert(l.first);
        for (double x : v.values) {
            if (codes.size() + 1 > kMaxPairEntries) break;
            if (v.isMissing(x)) continue;
            codes.insert(x);
            if (!labels.count(x)) unlabelled.insert(x);
        }
    }
    if (labels.empty()) return planMeasurement(p, v, labels, "");
    if (codes.size() + 1 > kMaxPairEntries)
        return planMeasurement(p, v, labels,
                               " (the different values need more than " + std::to_string(kMaxPairEntries) +
                                   " labels entries)");
    bool kept = std::all_of(codes.begin(), codes.end(),
                            [](double c) { return c == std::floor(c) && c >= 1 && c <= kMaxKeptCode; });
    // A few labels on a variable of many values (AGE with 89 "89 or
    // older"), or on values that are no codes, label a measurement: ranks
    // in their place would change every statistic.
    bool categorical = unlabelled.size() <= labels.size() &&
                       std::all_of(unlabelled.begin(), unlabelled.end(), [](double x) { return x == std::floor(x); });
    if (!kept && !categorical)
        return planMeasurement(p, v, labels,
                               " (a measurement: " + std::to_string(labels.size()) + " of its " +
                                   std::to_string(codes.size()) + " values labelled)");
    TextNotes notes;
    auto labelOf = [&](double code) {
        auto it = labels.find(code);
        return it == labels.end() ? std::string() : notes.add(labelText(it->second, survey::kMaxValueLabel));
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
    cutNote(p, notes);
}

}  // namespace

VariablePlan planVariable(const SourceVariable& v, SourceKind source) {
    VariablePlan p;
    p.sourceKind = source;
    LabelText label = labelText(v.label, survey::kMaxVariableLabel);
    p.label = label.cp437;
    if (label.cut) p.changes.push_back("label cut to 25");
    lostNote(p.changes, "label", label.lost, label.lostChars);
    if (v.isString) {
        planString(p, v, source);
        return p;
    }
    for (double x : v.values)
        if (v.isMissing(x)) {
            p.anyMissing = true;
            break;
        }
    p.time = timeKind(v.format, source);
    if (p.time != TimeKind::None) {
        p.kind = Kind::Date;
        p.missingCode = measurementMissing(
            v.values, [&](double x) { return v.isMissing(x) ? kSystemMissing : timeValue(x, p.time, v.format, source); });
        p.changes.push_back(std::string(timeDescription(p.time)) + " (format " + shownText(v.format) + ")");
        if (!v.valueLabels.empty()) p.changes.push_back("value labels left out");
    } else {
        planNumbers(p, v);
    }
    missingCodesNote(p, v);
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

}  // namespace interchange
