/*
 * Cuts labels lines into entries and answers lookups over them by position. The variables are not
 * stored: variables() rebuilds the runs of equal neighbouring names on each call, and find() and
 * variableNames() work from its result, so they follow the current entries. Value labels go
 * through labelPosition(), whose result valueLabel() adds to the variable's first entry before
 * asking text().
 */
#include "survey/labels.h"

#include <algorithm>

namespace survey {

bool isLegalName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// For "AGE","Years" the first closing quote is at 4, so the name is the 3 characters from 1, and
// pos becomes 6, the quote opening the text.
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

std::vector<LabelsRun> LabelsList::variables() const {
    std::vector<LabelsRun> runs;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The i == 0 test keeps the look back in range and makes sure a run exists before back()
        // is used.
        if (i == 0 || entries_[i].name != entries_[i - 1].name) runs.push_back({static_cast<int>(i) + 1, 0});
        ++runs.back().entries;
    }
    return runs;
}

std::optional<VariableRef> LabelsList::find(std::string_view name) const {
    const std::vector<LabelsRun> runs = variables();
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (entry(runs[k].firstEntry).name == name) return VariableRef{static_cast<int>(k) + 1, runs[k].firstEntry};
    return std::nullopt;
}

std::string_view LabelsList::text(long long number) const {
    if (number < 1 || number > static_cast<long long>(entries_.size())) return {};
    return entries_[static_cast<std::size_t>(number - 1)].text;
}

// With minValue -1 the value 1 has position 3. The cast comes before the subtraction, so that
// far-apart values cannot overflow int.
long long labelPosition(int value, int minValue) {
    return minValue >= 1 ? value : static_cast<long long>(value) - minValue + 1;
}

int labelledValue(int position, std::optional<int> minValue) {
    return minValue && *minValue <= 0 ? *minValue + position - 1 : position;
}

std::string_view LabelsList::valueLabel(int first, int minValue, int v) const {
    return text(first + labelPosition(v, minValue));
}

std::vector<std::string> LabelsList::variableNames() const {
    std::vector<std::string> names;
    for (const LabelsRun& run : variables()) names.push_back(entry(run.firstEntry).name);
    return names;
}

}  // namespace survey
