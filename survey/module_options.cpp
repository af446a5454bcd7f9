/*
 * Turns options into the text the dialogue would otherwise get from the keyboard. frameAnswers()
 * first lets countsAgree() refuse a wrong number or form of --var and --missing, then builds the
 * script in the order of the questions, passing the typed lines through answerLine(). It ends the
 * script at the first question left open. The option tables only describe the options, and
 * moduleOptions() joins them for one module.
 */
#include "survey/module_options.h"

#include "platform/files/dosname.h"

namespace survey {

const platform::OptionTable& frameOptions() {
    static const platform::OptionTable rows = {
        {"data", 0, "FILE", "the raw data file (default SURVEY.TXT), as the first question takes it"},
        {"labels", 0, "FILE", "the labels file (default LABELS.TXT)"},
        {"var", 0, "NAME", "a variable to analyse, in the dialogue's order; naming the analysis this way "
                           "asks nothing and writes its result screens to standard output"},
        {"missing", 0, "CODE", "each --var's missing-value code in turn (default 0)"},
    };
    return rows;
}

const platform::OptionTable& sharedModuleOptions() {
    static const platform::OptionTable rows = {
        {"csv", 0, "FILE", "append every table shown to FILE as CSV"},
        {"svg", 0, "FILE", "write each chart shown as SVG to FILE (the next numbered)"},
        {"weight", 0, "NAME", "count each case as many times as its field of variable NAME says"},
    };
    return rows;
}

// For Module::Cases an empty table takes the place of the shared rows, so the join has three
// tables for every module.
platform::OptionTable moduleOptions(Module module, const platform::OptionTable& own) {
    static const platform::OptionTable none;
    return platform::joinTables({&frameOptions(), module == Module::Cases ? &none : &sharedModuleOptions(), &own});
}

// The check comes before the append, so script is unchanged when the text is refused.
bool answerLine(const std::string& option, const std::string& text, std::string& script, std::string& error) {
    if (text.find_first_of("\r\n") != std::string::npos) {
        error = "--" + option + ": a value on one line";
        return false;
    }
    script += text + "\n";
    return true;
}

namespace {

// The dialogue's own check of a missing-value code: it starts with a digit,
// a point or a minus (an empty one is 0).
bool codeStartsRight(const std::string& code) {
    if (code.empty()) return true;
    const char c = code[0];
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string programName(const ModuleTraits& t) { return platform::lowerAscii(t.name); }

// Stops at the first rule broken, leaving its message in error. It runs before any answer is
// built, and frameAnswers() relies on it for the sizes of both lists.
bool countsAgree(const platform::CommandLine& line, const ModuleTraits& t, std::string& error) {
    const auto vars = line.values("var");
    const auto codes = line.values("missing");
    const std::size_t most = static_cast<std::size_t>(t.variables);
    if (vars.size() > most) {
        error = programName(t) + " takes " + (most == 1 ? "one --var" : "at most two --var");
        return false;
    }
    // No --var at all is accepted, since the dialogue then asks for the variables; only a partly
    // given set is refused, unless the second may be left out.
    if (!vars.empty() && vars.size() < most && !t.secondOptional) {
        error = "--var: " + programName(t) + " takes two variables, the rows' and the columns'";
        return false;
    }
    if (codes.size() > vars.size()) {
        error = "--missing: one code for each --var";
        return false;
    }
    for (const std::string& v : vars)
        if (v.empty()) {
            error = "--var: a variable's name";
            return false;
        }
    for (const std::string& c : codes)
        if (!codeStartsRight(c)) {
            error = "--missing " + c + ": a number, such as 0, 9 or -1";
            return false;
        }
    return true;
}

}  // namespace

// For a module of one variable, --var AGE --missing 9 gives the lines SURVEY.TXT, LABELS.TXT, NAGE
// and 9. On false, out.script may already hold earlier answers, so use it only after true.
bool frameAnswers(const platform::CommandLine& line, Module module, FrameAnswers& out, std::string& error) {
    const ModuleTraits& t = traitsOf(module);
    if (!countsAgree(line, t, error)) return false;
    const auto vars = line.values("var");
    auto codes = line.values("missing");
    out = {};
    out.named = !vars.empty();
    // A later answer stands only with the earlier ones: the files get their
    // default names then.
    const bool later = out.named || line.has("labels");
    // Each early return leaves the script ending just before the first question the user still has
    // to answer.
    if (!line.has("data") && !later) return true;
    if (!answerLine("data", line.value("data", "SURVEY.TXT"), out.script, error)) return false;
    if (!line.has("labels") && !out.named) return true;
    if (!answerLine("labels", line.value("labels", "LABELS.TXT"), out.script, error)) return false;
    if (!out.named) return true;
    out.script += "N";  // no variable list
    for (const std::string& v : vars)
        if (!answerLine("var", v, out.script, error)) return false;
    // A second variable left out still has its question, so an empty line answers it; without that
    // line the first code would be taken as the variable's name.
    if (t.secondOptional && vars.size() < static_cast<std::size_t>(t.variables)) out.script += "\n";
    codes.resize(vars.size());
    for (const std::string& c : codes)
        if (!answerLine("missing", c, out.script, error)) return false;
    return true;
}

// Empty items are kept: "A,,B" gives three items and "A," gives two, the last one empty. After the
// last comma the length passed to substr runs past the end, and substr limits it to what is left.
std::vector<std::string> commaItems(const std::string& list) {
    std::vector<std::string> items;
    for (std::size_t at = 0;;) {
        const std::size_t comma = list.find(',', at);
        items.push_back(list.substr(at, comma - at));
        if (comma == std::string::npos) return items;
        at = comma + 1;
    }
}

}  // namespace survey
