// The worksheet pair on disk (".GLR" data and ".NAM" names) saved and
// retrieved as one. Saves of one name are serialised by a lock on a hidden
// file beside the pair; a journal naming the new data file (by its size and
// a checksum) and holding the new names is written before either file is
// replaced, so a save cut off between the two replacements is completed by
// the next retrieve or save of that name, and a pair is never read with the
// names of another save.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "worksheet/wsfile.h"

namespace worksheet {

// An existing file of that name (in any case) is the one replaced; else the
// name is created as typed.
std::optional<std::string> pathToCreate(const std::string& dosName);

struct SaveOutcome {
    enum class Kind {
        Saved,
        CannotBegin,   // a file of the pair cannot be created: nothing written
        BadValue,      // a value the format cannot hold: nothing written
        WriteFailed,   // writing failed: the old pair is kept
        NamesPending,  // the data file is new; its names follow from the journal
    };
    Kind kind = Kind::Saved;
    int dosError = 0;
    EncodeProblem problem;
};

// Saves the worksheet as name.GLR and name.NAM. betweenReplacements runs
// after the data file replaced its old one and before the names file does
// (tests stop the process there).
SaveOutcome savePair(const std::string& name, const Worksheet& ws,
                     const std::function<void()>& betweenReplacements = {});

struct RetrievedPair {
    enum class Kind { Found, NotFound, NotWhole };
    Kind kind = Kind::NotFound;
    std::string why;  // NotWhole: what is wrong with the data file
    DecodedWorksheet data;
    bool haveNames = false;
    std::vector<std::string> names;  // one line a column, cut to the name width
};

// Reads the pair of that name, completing a save cut off before.
RetrievedPair retrievePair(const std::string& name);

}  // namespace worksheet
