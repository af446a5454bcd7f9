// The labels list: variable names, variable labels and value labels.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace survey {

constexpr std::size_t kMaxLabelEntries = 300;  // MaxLabelEntries
constexpr std::size_t kMaxLabelField = 25;

// Variable names as the entry module defines them: 1 to 10 characters of
// A-Z, 0-9 and the underscore (a digit may come first), at most 200 of them.
constexpr std::size_t kMaxNameLength = 10;
constexpr std::size_t kMaxVariables = 200;  // MaxVariables
bool isLegalName(std::string_view name);

struct LabelEntry {
    std::string name;
    std::string text;
};

// Splits one labels line into its entry: the text between the opening quote
// and the next quote is the name, the next quoted field the text; each is cut
// to 25 characters and anything after the second field is ignored. The first
// character is taken as the opening quote whatever it is, and a field whose
// closing quote is missing runs to the end of the line.
LabelEntry splitLabelsLine(std::string_view line);

struct VariableRef {
    int number = 0;      // its field number in the records
    int firstEntry = 0;  // 1-based entry holding the variable label
};

// A variable of the labels list: a run of consecutive entries of one name,
// the first holding the variable label and the rest its value labels. The
// runs in list order are the variables in field order (a name in two runs
// is two variables).
struct LabelsRun {
    int firstEntry = 0;  // 1-based
    int entries = 0;     // 1 + the number of value labels
};

// The positional value-label rule: a variable's value labels are the
// entries after its own, in order. Where the smallest non-missing value
// present is 1 or more, label position p (1 for the entry after the
// variable label) is the value p's; where it is 0 or less, the values count
// from it, so position 1 is that smallest value's.
long long labelPosition(int value, int minValue);
// The inverse: the value whose label stands at position; with no value
// present (nullopt) the positions are the values.
int labelledValue(int position, std::optional<int> minValue);

class LabelsList {
public:
    // Entries are numbered from 1.
    const LabelEntry& entry(int number) const { return entries_[static_cast<std::size_t>(number - 1)]; }
    int count() const { return static_cast<int>(entries_.size()); }
    void clear() { entries_.clear(); }
    void add(LabelEntry e) { entries_.push_back(std::move(e)); }

    // The first entry whose name equals name exactly, with its run number.
    std::optional<VariableRef> find(std::string_view name) const;
    // The text of entry number, or "" past the last entry (or before the first).
    std::string_view text(long long number) const;
    // The value label of v for the variable whose first entry is first, given
    // the smallest non-missing value present.
    std::string_view valueLabel(int first, int minValue, int v) const;
    // Names of the variables in list order (a name in two runs shows twice).
    std::vector<std::string> variableNames() const;
    // The variables in list order.
    std::vector<LabelsRun> variables() const;

private:
    std::vector<LabelEntry> entries_;
};

}  // namespace survey
