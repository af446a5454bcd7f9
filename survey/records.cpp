#include "common/typed.h"
#include "survey/labels.h"
#include "survey/records.h"
#include "survey/writer.h"

namespace survey {

std::int16_t fieldAsIntSlow(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == t.size()) return 0;
    long v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c < '0' || c > '9') return 0;
        if (v < 100000) v = v * 10 + (c - '0');  // enough to know it saturates
    }
    if (neg) v = -v;
    if (v < -32768) return -32768;
    if (v > 32767) return 32767;
    return static_cast<std::int16_t>(v);
}

double fieldAsReal(std::string_view t) {
    // The typed-number grammar, except that a field may not end in blanks.
    if (!t.empty() && t.back() == ' ') return 0;
    return common::parseReal(t).value_or(0);
}

double fieldAsWeightSlow(std::string_view t) {
    if (t.empty() || t.back() == ' ') return 0;
    const double w = common::parseReal(t).value_or(0);
    return w > 0 ? w : 0;
}

bool isEntryValue(std::string_view t) {
    if (t.empty() || t.size() > kMaxValueLength) return false;
    std::size_t i = t[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && points == 0) ++points;
        else return false;
    }
    return digits > 0;
}

std::string recordLine(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += values[i];
    }
    return line;
}

RecordLines::Refused RecordLines::add(const std::vector<std::string>& values) {
    if (full()) return Refused::Full;
    std::string line = recordLine(values);
    if (line.size() > kMaxRecordLine) return Refused::TooLong;
    lines_.push_back(std::move(line));
    return Refused::No;
}

int RecordLines::write(std::string_view dosName) const { return writeSurveyFile(dosName, lines_); }

bool isLegalName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

LabelEntry splitLabelsLine(std::string_view line) {
    LabelEntry e;
    std::string* fields[2] = {&e.name, &e.text};
    std::size_t pos = 0;
    for (int f = 0; f < 2 && pos < line.size(); ++f) {
        std::size_t close = line.find('"', pos + 1);
        std::size_t end = close == std::string_view::npos ? line.size() : close;
        *fields[f] = std::string(line.substr(pos + 1, std::min(end - pos - 1, kMaxLabelField)));
        // Past the closing quote and the comma after it.
        pos = close == std::string_view::npos ? line.size() : close + 2;
    }
    return e;
}

std::optional<VariableRef> LabelsList::find(std::string_view name) const {
    int run = 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return VariableRef{run, static_cast<int>(i) + 1};
        if (i + 1 < entries_.size() && entries_[i].name != entries_[i + 1].name) ++run;
    }
    return std::nullopt;
}

std::string_view LabelsList::text(long long number) const {
    if (number < 1 || number > static_cast<long long>(entries_.size())) return {};
    return entries_[static_cast<std::size_t>(number - 1)].text;
}

std::string_view LabelsList::valueLabel(int first, int minValue, int v) const {
    long long n = minValue >= 1 ? static_cast<long long>(first) + v
                                : static_cast<long long>(first) + v - minValue + 1;
    return text(n);
}

std::vector<std::string> LabelsList::variableNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (i == 0 || entries_[i].name != entries_[i - 1].name) names.push_back(entries_[i].name);
    return names;
}

}  // namespace survey
