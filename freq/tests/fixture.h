// What PX-FREQ1's tests share beyond the common survey fixture: its title
// block, the bar characters, and the table screens of the fixture's SEX.
#pragma once

#include <string>

#include "tests/support/dialogue.h"

namespace dialogue {

inline const std::string kTitle = "PX-FREQ1            PANOPTIX";
inline const std::string kTildes = "~~~~~~~~            ~~~~~~~~";

// n upper half blocks as UTF-8 (code page 437 character 223).
inline std::string bar(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xE2\x96\x80";
    return s;
}

// The script of one analysis of SEX from the variable screen: no list, the
// missing-value answer, the ENTER after the case counts and no saving.
inline std::string analyseSex(const std::string& missing) { return "nsex\n" + missing + "\n\nn"; }

// Row 1 of the table screens for SEX of DATA.TXT: "File: " at column 60.
inline const std::string kSexHeader =
    blanks(10) + "SEX  Sex of respondent" + blanks(59 - 32) + "File: DATA.TXT";

}  // namespace dialogue
