// The command table: one row per command word, from which the dispatch,
// the help pages and the argument rules are all read.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace worksheet {

class Session;
struct CommandRow;
using Handler = void (*)(Session&, const CommandRow&);

// What a command word does: each row names its own, and a routine serving
// several words switches on it.
enum class Op {
    information, help, tDistribution, chiDistribution, save, retrieve, directory, logDrive, stop,
    name, note, printerOn, printerOff, print, set, read, sum, average, mean, median, popSd,
    sampleSd, count, describe, minimum, maximum, add, subtract, multiply, divide, raise, absolute,
    squareRoot, round, logE, exponent, display, substitute, put, copy, define, erase, generate,
    join, uniformRandom, integerRandom, pick, recode, choose, omit, deleteRow, correlate, regress,
    sort, rank, tTest, tInterval, twoSample, pooled, plot, chiSquare, histogram, fileRead,
    fileWrite, fileErase, rowDescribe, rowMean, rowSum, rowPopSd, rowMinimum, rowMaximum, rowMedian,
    rowSampleSd, contingency, mannWhitney,
};

enum class Needs {
    Nothing,  // runs before the argument check and sets the recognised flag
    Columns,  // a column command: sets the executed flag
};

namespace row {
constexpr unsigned kNoColumns = 2;  // takes no column: no "not specified" message
constexpr unsigned kNewNames = 4;   // quoted names are new names, not look-ups
constexpr unsigned kText = 8;       // the rest of the line is text (a file name, a comment), not numbers
}  // namespace row

struct CommandRow {
    std::string_view key;  // four characters, a three-letter word with its blank
    Op op;
    Needs needs;
    Handler run;
    unsigned flags;
    // More columns than the word's syntax lists are refused before it runs
    // (a third column, or a quoted name that matched several); 0: any number.
    std::size_t maxColumns;
    // Where the word's lines stand in the help: the section (whose page is
    // the word's), order within it; lines separated by '\n' (none when
    // another word's line covers it).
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
// The row of an operation.
const CommandRow& commandFor(Op op);

}  // namespace worksheet
