// The command table: one row per command word, from which the dispatch,
// the help pages and the argument rules are all read.
#pragma once

#include <span>
#include <string_view>

namespace worksheet {

class Session;
using Handler = void (*)(Session&);

enum class Needs {
    Nothing,  // runs before the argument check and sets the recognised flag
    Columns,  // a column command: sets the executed flag
};

namespace row {
constexpr unsigned kNoColumns = 2;  // takes no column: no "not specified" message
constexpr unsigned kNewNames = 4;   // quoted names are new names, not look-ups
}  // namespace row

struct CommandRow {
    std::string_view key;  // four characters, a three-letter word with its blank
    Needs needs;
    Handler run;
    unsigned flags;
    // Where the word's lines stand in the help: page 1..5, section, order
    // within it; lines separated by '\n' (none when another word's line
    // covers it).
    int page;
    int section;
    int order;
    std::string_view help;
};

struct HelpSection {
    int page;
    int id;
    std::string_view heading;
    // Text standing on the heading line and on its underline.
    std::string_view headingTail = {};
    std::string_view underlineTail = {};
};

std::span<const CommandRow> commandTable();
std::span<const HelpSection> helpSections();
// The row whose key is the line's first four characters, or nullptr.
const CommandRow* findCommand(std::string_view word);

}  // namespace worksheet
