// A data set as the interchange programs hold it between a source file and
// the survey files: variables with their metadata and one column of values
// each, all text in UTF-8.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace interchange {

// A numeric value that is missing in the source (system-missing, or a
// blank or "NA" field of a CSV file).
inline constexpr double kSystemMissing = std::numeric_limits<double>::quiet_NaN();
inline bool isSystemMissing(double v) { return std::isnan(v); }

struct MissingRange {
    double lo = 0, hi = 0;  // a single value when lo == hi
};

struct SourceVariable {
    std::string name;
    std::string label;
    std::string format;  // the source's display format ("F8.2", "DATE11", "%td", ...)
    bool isString = false;
    std::map<double, std::string> valueLabels;        // numeric variables
    std::map<std::string, std::string> stringLabels;  // string variables
    std::vector<MissingRange> missing;                // user-missing (numeric)
    std::vector<std::string> missingStrings;          // user-missing (string)

    // Numeric values (NaN for system-missing), or for a string variable the
    // index of each case's text in texts.
    std::vector<double> values;
    std::vector<std::uint32_t> textIndex;
    std::vector<std::string> texts;
    // A text column's categories in the order the user stated; empty for
    // the natural order.
    std::vector<std::string> order;
    // More different texts than a survey can label: texts and textIndex
    // were dropped while reading, and the variable is left out.
    bool tooManyTexts = false;

    bool isUserMissing(double v) const {
        for (const MissingRange& r : missing)
            if (v >= r.lo && v <= r.hi) return true;
        return false;
    }
    bool isMissing(double v) const { return isSystemMissing(v) || isUserMissing(v); }
    // Which of texts the cases hold (the others are there for a label).
    std::vector<bool> textsHeld() const {
        std::vector<bool> held(texts.size(), false);
        for (std::uint32_t t : textIndex) held[t] = true;
        return held;
    }
};

// Where a data set came from, for the date epochs and the messages.
enum class SourceKind { Csv, Spss, Stata, Sas, Survey };

struct DataSet {
    SourceKind kind = SourceKind::Csv;
    std::vector<SourceVariable> vars;
    std::size_t cases = 0;
    // The variable the source names as its case weight (a .sav file's
    // dictionary does); empty for none.
    std::string weight;
};

}  // namespace interchange
