// The rules every output is opened by, in words for the user, and the outputs
// that are added to where they stand rather than replaced: a table file, the
// printer file, a lock.
#pragma once

#include <string>

namespace platform {

// Why the rules of every output refuse a path: a link in a shared sticky
// folder that belongs neither to the user nor to the folder's owner, a link
// that leads nowhere (no file is created through a link), a name that two
// files spell in two cases, or a new name that an existing file spells in
// another case (creating it would make the twins).
struct OutputRefusal {
    enum Kind { kNone, kPlantedLink, kLinkToNothing, kAmbiguous, kOtherCase };
    Kind kind = kNone;
    std::string twin;  // kAmbiguous, kOtherCase: the other name on disk
};

OutputRefusal outputRefusal(const std::string& path);
// A short lower-case clause for a message that names the file first
// ("FILE: ..."), short enough for the screen's row ("" for none).
std::string refusalText(const OutputRefusal& refusal);

// What an old error code of a failed write of path means, for a message
// that names the file first; an access denied by a rule of every output (a
// planted link, a name in another case) says which rule.
std::string writeFailure(int code, const std::string& path = {});

// Opens path for appending, creating it when there is none, by the rules of
// every output: each part matched without regard to case (an existing file
// in any case is that file), links followed only where the rule allows, no
// file created through a link, no ambiguous name. Never blocks on a FIFO
// without a reader. The descriptor, or -1 with errno set (EACCES, and why
// told in refusal, when a rule refused).
int openToAppend(const std::string& path, OutputRefusal* refusal = nullptr);

}  // namespace platform
