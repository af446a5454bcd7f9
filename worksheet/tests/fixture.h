// A GRIDLORE session on the virtual console: the title screen is passed
// with ENTER, then the script's command lines follow.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"
#include "worksheet/gridlore.h"

namespace gl_test {

struct Run {
    std::string transcript;
    std::vector<std::string> lines;
    int bells = 0;
    int status = 0;
    bool inputEnded = false;
};

// Runs the commands (each line ended by "\n" here) and then, unless told
// otherwise, leaves through the exit dialogue without saving.
inline Run run(const std::string& commands, bool leave = true) {
    platform::VirtualConsole con("\n" + commands + (leave ? "stop\nnx" : ""));
    Run r;
    try {
        r.status = worksheet::runGridlore(con);
    } catch (const platform::InputEnded&) {
        r.inputEnded = true;
    }
    r.transcript = con.transcript();
    for (auto& l : dialogue::lines(r.transcript))
        if (l != "\f") r.lines.push_back(l);
    r.bells = con.log().bells;
    return r;
}

// The lines from the first one equal to from, up to (not including) the
// next command prompt.
inline std::vector<std::string> after(const Run& r, const std::string& from) {
    std::vector<std::string> out;
    int i = dialogue::find(r.lines, from);
    if (i < 0) return out;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < r.lines.size(); ++k) {
        if (r.lines[k].rfind("Command ?", 0) == 0) break;
        out.push_back(r.lines[k]);
    }
    return out;
}

inline int count(const Run& r, const std::string& line) {
    int n = 0;
    for (const auto& l : r.lines) n += l == line;
    return n;
}

}  // namespace gl_test
