// Reading a labels file into the labels list.
#pragma once

#include <string>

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

}  // namespace survey
