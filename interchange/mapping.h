// The mapping between a data set and survey files, as pure functions: names
// made valid and unique, labels turned into code page 437 and cut, codes the
// positional value-label rule can serve (or recoded so it can), the missing
// code of each variable, dates as numbers, and the split into survey pairs
// that the readers' limits allow.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/dataset.h"
#include "survey/frame.h"
#include "survey/labels.h"
#include "survey/records.h"

namespace interchange {

// PX-FREQ1 and PX-CROSS count the codes 0 to 20; a labelled variable whose
// codes all lie in 1..20 keeps them, any other is recoded to 1..k.
constexpr int kMaxKeptCode = 20;
// The readers' limits, which every pair keeps.
constexpr std::size_t kMaxCases = static_cast<std::size_t>(survey::kMaxCases);
constexpr std::size_t kMaxPairEntries = survey::kMaxLabelEntries;
constexpr std::size_t kMaxRecordChars = survey::kMaxRecordLine;

// Valid survey names (upper case, A-Z 0-9 _, at most 10 characters), unique
// once cut: a clash takes a number in its last characters.
std::vector<std::string> surveyNames(const std::vector<std::string>& sourceNames);

// A label as the labels file holds it: UTF-8 turned into code page 437 (a
// character without a form there becomes "?"), control characters and the
// double quote (which would end the field) replaced, cut to limit.
struct LabelText {
    std::string cp437;
    bool cut = false;
    int lost = 0;           // characters of the kept text shown as "?"
    std::string lostChars;  // the first few of them, each once (UTF-8)
};
LabelText labelText(std::string_view utf8, std::size_t limit);

// A date or time format of the source, and what its values become.
enum class TimeKind { None, Date, DateTime, Time };
TimeKind timeKind(std::string_view format, SourceKind source);
// The value as YYYYMMDD (dates), YYYYMMDDhhmmss (date and time) or seconds
// (times); NaN stays NaN.
double timeValue(double v, TimeKind kind, std::string_view format, SourceKind source);
std::string_view timeDescription(TimeKind kind);

enum class Kind { Coded, Recoded, RecodedString, Measurement, Date, LeftOut };
std::string_view kindName(Kind k);

// What one source variable becomes in the survey files.
struct VariablePlan {
    std::size_t source = 0;  // index in the data set
    SourceKind sourceKind = SourceKind::Csv;
    std::string name;        // survey name
    Kind kind = Kind::Measurement;
    TimeKind time = TimeKind::None;
    std::string label;                     // code page 437, cut
    std::vector<std::string> valueLabels;  // entry i holds the label of code i + 1
    std::map<double, int> recode;          // source value -> code (Recoded)
    std::vector<int> textCode;             // text index -> code, 0 for missing (RecodedString)
    std::string missingCode;               // as typed at the missing-value question
    bool anyMissing = false;               // some case takes the missing code
    std::vector<std::string> changes;      // what was cut, recoded or left out
    std::size_t width = 0;                 // widest field written
    int pair = 0, field = 0;               // from 1, once placed
    std::size_t entries() const { return 1 + valueLabels.size(); }
};

// The text as a number, when it is a finite decimal number (an optional
// sign, digits with an optional point, an optional exponent): no inf, nan
// or hexadecimal forms.
bool finiteDecimal(std::string_view s, double& v);
// The same test without the value, as fast as the form allows.
bool isFiniteDecimal(std::string_view s);
// The value of a text already known to be a finite decimal number.
bool decimalValue(std::string_view s, double& v);

// Text categories in numeric order where they look like numbers: the
// numbers first by value, then the other texts with their digit runs
// compared as numbers (T2 before T10), ties in byte order.
bool categoryLess(const std::string& a, const std::string& b);

// The plan of one variable (without its width, pair and field).
VariablePlan planVariable(const SourceVariable& v, SourceKind source);

// The field a case writes for a planned variable, appended to out.
void appendField(std::string& out, const VariablePlan& p, const SourceVariable& v, std::size_t row);

// Text from a source file as the report shows it: control characters (C0,
// DEL and the C1 controls in UTF-8) as "?", so a file cannot send sequences
// to the terminal.
std::string shownText(std::string_view s);
// The same cut to limit characters, with "..." and the length when cut, so
// that a huge field does not fill the report.
std::string shownShort(std::string_view s, std::size_t limit = 40);
// The characters a terminal shows for UTF-8 text (one a code point).
std::size_t shownWidth(std::string_view s);

// The shortest text that reads back as the same double.
std::string numberText(double v);
// The same appended to out, without a string of its own (the export loops).
void appendNumberText(std::string& out, double v);

// Gives every placed variable its pair and field number, in order: a pair
// takes variables while its labels entries stay within 300 and its record
// lines within 255 characters. Returns the number of pairs.
int placeVariables(std::vector<VariablePlan>& plans);

// "SURVEY.TXT" with pair 2 -> "SURVEY2.TXT" (the number before the extension).
std::string pairFileName(const std::string& path, int pair);

}  // namespace interchange
