// The parsed command line: the command word, up to 10 columns and 10
// values, the range flag, the argument text and the quoted names met.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/worksheet.h"

namespace worksheet {

// A decimal digit, as the command line and data lines read one.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int kMaxListed = 10;
constexpr std::size_t kCommandLineMax = 130;
constexpr std::size_t kArgumentTextMax = 30;

struct QuotedName {
    std::string text;        // between the quotes, not yet cut
    int columnsBefore = 0;   // columns listed before it on the line
};

struct ParsedCommand {
    std::string word;              // the first four characters
    std::vector<long long> columns;  // at most kMaxListed, as written
    std::vector<double> values;      // at most kMaxListed
    // How many were written, also beyond the ten taken.
    int columnsWritten = 0;
    int valuesWritten = 0;
    bool range = false;
    std::string argumentText;       // up to 30 characters after the word
    bool nameNotFound = false;
    std::vector<QuotedName> names;  // every quoted name in order
    std::vector<std::string> namesNotFound;

    // Column k (0-based) and value k, 0 when not given.
    long long column(std::size_t k) const { return k < columns.size() ? columns[k] : 0; }
    double value(std::size_t k) const { return k < values.size() ? values[k] : 0; }
};

// Scans a command line (or a READ data row). Quoted names are looked up in
// the worksheet's C1..C45 unless newNames is set (the NAME command), in
// which case they are only collected.
ParsedCommand ParseCommandLine(std::string_view line, const Worksheet& ws, bool newNames = false);

// The leading decimal number of a token, 0 when it does not begin with one.
double leadingNumber(std::string_view token);

// The file-name rule of SAVE, RETRieve and FERAse: drop the argument text up
// to and including its first blank, take what follows up to the next blank,
// and cut it to 14 characters with a drive prefix, else 12.
std::string TakeFileArgument(std::string_view argumentText);
// The same without the cut: the rest of the first word.
std::string firstWordAfterBlank(std::string_view argumentText);

}  // namespace worksheet
