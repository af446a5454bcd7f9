// KWSET: the two menus and the numeric field editor over the defaults
// record of KW.EXE.
#pragma once

#include "editset/record.h"
#include "platform/terminal/console.h"

namespace editset {

// Asks for a number between two bounds (in either order) in a field at the
// cursor that starts with value (empty for 0); asks again, silently, until
// the answer is an integer within the bounds. insertMode lasts across the
// fields of one menu command.
int readNumber(platform::Console& con, int a, int b, int value, bool& insertMode);

// The colour menu, until Q.
void colourMenu(platform::Console& con, DefaultsRecord& r);

// The whole program. Exit status 0, or 1 when KW.EXE or its record could not
// be used or the run's last update failed.
int runKwset(platform::Console& con);

}  // namespace editset
