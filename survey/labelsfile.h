// Reading a labels file into the labels list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "survey/labels.h"

namespace survey {

enum class LabelsFileProblem { None, Unreadable, TooManyEntries };

// Reads the entries of a labels file into list (cleared first, and left
// empty on a problem). Blank lines are no entries; at most MaxLabelEntries
// are taken. A file that is valid UTF-8 and holds at least one multi-byte
// sequence was written by an ordinary editor: it is read as UTF-8 (a byte
// order mark at its start dropped) and turned into code page 437, a
// character without a code page 437 form becoming "?". Any other file is
// code page 437 as it stands. The choice is made for the whole file.
LabelsFileProblem readLabelsFile(const std::string& path, LabelsList& list);

// ---- labels files as the entry module writes and retrieves them ----

constexpr std::size_t kMaxLabelsLines = 200;      // lines the entry module builds
constexpr std::size_t kMaxLabelsLineLength = 40;  // as it keeps them
constexpr std::size_t kMaxVariableLabel = 25;
constexpr std::size_t kMaxValueLabel = 16;

// One entry's line: the quoted name, a comma and the quoted text. A double
// quote inside the text would end the field early for every reader, so it
// is written as an apostrophe.
std::string labelsLine(std::string_view name, std::string_view text);

// The labels lines the entry module builds and writes, at most
// MaxLabelsLines of them.
class LabelsLines {
public:
    // Appends the entry's line; false, and nothing added, when the list is full.
    bool add(std::string_view name, std::string_view text);
    std::size_t room() const { return kMaxLabelsLines - lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // The lines of a retrieved file, however many it has.
    void assign(std::vector<std::string> lines) { lines_ = std::move(lines); }
    // Writes the labels file; 0 or the old error code (see writeSurveyFile).
    int write(std::string_view dosName) const;

private:
    std::vector<std::string> lines_;
};

// The name a line gives when the names are recovered from a labels file:
// within its first 35 characters, after the first character and any further
// double quotes, the text up to the next double quote; nullopt when no
// quote closes it.
std::optional<std::string> labelsLineName(std::string_view line);

// The variable names of labels lines, one for each run of lines giving the
// same name. 0, or the number (from 1) of the first line whose name is not
// closed, when names is left empty.
int recoverNames(const std::vector<std::string>& lines, std::vector<std::string>& names);

// The lines of a labels file, each cut to 40 characters; blank lines are no
// entries, as for the readers, and at most MaxLabelEntries are taken.
LabelsFileProblem readLabelsLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace survey
