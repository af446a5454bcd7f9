// PX-MENU: the suite's title screen and menu, which starts one program at a
// time on the same terminal and shows the menu again when it ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/process/launcher.h"
#include "platform/terminal/console.h"

namespace menu {

// The menu's own colours: yellow on black.
void MenuColours(platform::Console& con);

// The title screen: the logo, the framed subtitle, the bullet lines and the
// opening tune unless silenced; then ENTER.
void titleScreen(platform::Console& con, bool silenced);

// Where a program named by the user at entry 7 is: its DOS name through the
// drive map, matched without regard to case, and never looked for on a
// search path. nullopt when the name has no place (an unknown drive).
std::optional<std::string> typedProgramPath(const std::string& name);

// The typed parameter as the started program's arguments: the words between
// blanks, as the old runtime split a command tail. Nothing in them is
// interpreted.
std::vector<std::string> parameterWords(const std::string& parameter);

// The whole program. args are its command-line operands; the suite's
// programs are looked for in installDir (where px-menu itself is installed),
// and px-freq1, px-cross and px-stats started with --weight weight when given.
int runMenu(platform::Console& con, platform::Launcher& launcher, const std::vector<std::string>& args,
            const std::string& installDir, const std::string& weight = {});

}  // namespace menu
