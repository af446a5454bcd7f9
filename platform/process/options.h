// A program's options in one table: getopt_long reads the command line from
// it, and its --help lists it (the bash completion and the manual page
// check read that list), so an option is added by adding its row.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process/about.h"

namespace platform {

struct Option {
    const char* name;                // the long name without its dashes: "csv" for --csv
    char letter = 0;                 // the short form (-c), or 0 for none
    const char* argument = nullptr;  // what the value is called in --help ("FILE"); nullptr for a flag
    const char* help = "";           // one sentence for --help, without a full stop
};

using OptionTable = std::vector<Option>;

// The rows every program has after its own: -h/--help and -V/--version.
const OptionTable& standardOptions();

// A table of several parts (shared rows, then a program's own).
OptionTable joinTables(std::initializer_list<const OptionTable*> parts);

// What a command line gave: its options in the order given, with their
// values ("" for a flag), and its operands (a "--" ends the options; what
// follows it is an operand even when it starts with "-").
struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The value given last, or fallback when the option was not given.
    std::string value(std::string_view name, const std::string& fallback = {}) const;
    // Every value given, in order (for an option that may come more than once).
    std::vector<std::string> values(std::string_view name) const;
};

// Reads args (without the program's own name) by the program's table: --help
// and --version answer the run with status 0, an unknown option, a missing
// value or a value given to a flag end it with status 2 and the usage on
// standard error. Otherwise the answer is not answered and line holds what
// was given. note, when given, is a paragraph --help shows after the options.
OptionAnswer readCommandLine(const ProgramAbout& about, const OptionTable& table, const std::vector<std::string>& args,
                             CommandLine& line, std::string_view details = {}, std::string_view note = {});

// The --help text: usage, summary, details, the table (with the standard
// rows), the note, the manual pages and where bugs are reported.
std::string helpText(const ProgramAbout& about, const OptionTable& table, std::string_view details = {},
                     std::string_view note = {});

// A usage error: the message, then the usage and where to look.
std::string usageError(const ProgramAbout& about, const std::string& message);

}  // namespace platform
