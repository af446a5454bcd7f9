// The Linux options every program reads from its table before its screen.
#include "platform/process/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::CommandLine;
using platform::OptionTable;
using platform::ProgramAbout;
using platform::readCommandLine;

const ProgramAbout kMenu{"px-menu", "1.2.3", "px-menu [off|OFF]", "Starts the modules."};
const ProgramAbout kTool{"px-tool", "1.0", "px-tool [OPTION]... FILE", ""};
const OptionTable kToolOptions = {
    {"csv", 'c', "FILE", "append the tables to FILE"},
    {"var", 0, "NAME", "a variable; may be given twice"},
    {"force", 0, nullptr, "replace what is there"},
};

using Given = std::vector<std::pair<std::string, std::string>>;

TEST(Options, WhatEachCommandLineAsksFor) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;  // -1: not answered, the program goes on
        std::string outStart, err;
        Given options;
        std::vector<std::string> operands;
    };
    const std::string usage = "Usage: px-tool [OPTION]... FILE\nTry 'px-tool --help' for more information.\n";
    const Case cases[] = {
        {"no arguments", {}, -1, "", "", {}, {}},
        {"an operand", {"off"}, -1, "", "", {}, {"off"}},
        {"help", {"--help"}, 0, "Usage: px-tool [OPTION]... FILE\n\nOptions:\n", "", {}, {}},
        {"-h is help", {"-h"}, 0, "Usage: px-tool", "", {}, {}},
        {"help after an operand", {"off", "--help"}, 0, "Usage: px-tool", "", {}, {}},
        {"version", {"--version"}, 0, "px-tool (PANOPTIX) 1.0\n", "", {}, {}},
        {"-V is version", {"-V"}, 0, "px-tool (PANOPTIX) 1.0\n", "", {}, {}},
        {"the first option counts", {"--version", "--bogus"}, 0, "px-tool (PANOPTIX) 1.0\n", "", {}, {}},
        {"an abbreviation", {"--vers"}, 0, "px-tool (PANOPTIX) 1.0\n", "", {}, {}},
        {"unknown", {"--bogus"}, 2, "", "px-tool: unknown option '--bogus'\n" + usage, {}, {}},
        {"unknown letter", {"-q"}, 2, "", "px-tool: unknown option '-q'\n" + usage, {}, {}},
        {"a flag takes no value", {"--help=all"}, 2, "", "px-tool: option '--help' takes no value\n" + usage, {}, {}},
        {"ambiguous", {"--v", "X"}, 2, "", "px-tool: option '--v' is ambiguous (--var, --version)\n" + usage, {}, {}},
        {"control bytes are not echoed", {"--\x1b]0;x\a"}, 2, "", "px-tool: unknown option '--?]0;x?'\n" + usage, {}, {}},
        {"a value missing", {"f", "--csv"}, 2, "", "px-tool: option '--csv' needs a value (FILE)\n" + usage, {}, {}},
        {"a letter's value missing", {"-c"}, 2, "", "px-tool: option '-c' needs a value (FILE)\n" + usage, {}, {}},
        {"value after a blank", {"--csv", "o.csv", "f"}, -1, "", "", {{"csv", "o.csv"}}, {"f"}},
        {"value after =", {"--csv=o.csv", "f"}, -1, "", "", {{"csv", "o.csv"}}, {"f"}},
        {"a letter's value", {"-co.csv", "-c", "p.csv"}, -1, "", "", {{"csv", "o.csv"}, {"csv", "p.csv"}}, {}},
        {"an empty value", {"--csv="}, -1, "", "", {{"csv", ""}}, {}},
        {"a value that looks like an option", {"--var", "--force"}, -1, "", "", {{"var", "--force"}}, {}},
        {"options among operands, in order", {"a", "--var", "X", "b", "--force", "--var=Y"}, -1, "", "",
         {{"var", "X"}, {"force", ""}, {"var", "Y"}}, {"a", "b"}},
        {"-- ends the options", {"--", "--help"}, -1, "", "", {}, {"--help"}},
        {"-- keeps what follows as operands", {"--force", "--", "--out.csv", "-c"}, -1, "", "", {{"force", ""}},
         {"--out.csv", "-c"}},
        {"a lone dash is an operand", {"-"}, -1, "", "", {}, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine line;
        auto a = readCommandLine(kTool, kToolOptions, c.args, line);
        EXPECT_EQ(a.answered ? a.status : -1, c.status);
        EXPECT_EQ(a.out.substr(0, c.outStart.size()), c.outStart);
        if (c.outStart.empty()) {
            EXPECT_EQ(a.out, "");
        }
        EXPECT_EQ(a.err, c.err);
        if (!a.answered) {
            EXPECT_EQ(line.options, c.options);
            EXPECT_EQ(line.operands, c.operands);
        }
    }
}

TEST(Options, ALineAnswersByNameWithTheLastValueOrAll) {
    CommandLine line;
    ASSERT_FALSE(readCommandLine(kTool, kToolOptions, {"--var", "A", "--csv", "x", "--var", "B"}, line).answered);
    EXPECT_TRUE(line.has("var"));
    EXPECT_FALSE(line.has("force"));
    EXPECT_EQ(line.value("var"), "B");
    EXPECT_EQ(line.value("force", "none"), "none");
    EXPECT_EQ(line.values("var"), (std::vector<std::string>{"A", "B"}));
    // A second reading starts afresh.
    ASSERT_FALSE(readCommandLine(kTool, kToolOptions, {"f"}, line).answered);
    EXPECT_TRUE(line.options.empty());
    EXPECT_EQ(line.operands, (std::vector<std::string>{"f"}));
}

TEST(Options, HelpListsTheTableInItsColumnsAndFitsTheScreen) {
    const OptionTable table = {
        {"csv", 'c', "FILE", "append the tables to FILE"},
        {"missing", 0, "NAME=CODE,...", "codes that stand for missing values"},
        {"options", 0, "LIST",
         "the table's options, numbers separated by commas, in the order the dialogue takes them, which is a long text"},
    };
    const std::string help = platform::helpText(kTool, table, {}, "A note.\n");
    EXPECT_EQ(help,
              "Usage: px-tool [OPTION]... FILE\n"
              "\n"
              "Options:\n"
              "  -c, --csv FILE        append the tables to FILE\n"
              "      --missing NAME=CODE,...\n"
              "                        codes that stand for missing values\n"
              "      --options LIST    the table's options, numbers separated by commas, in\n"
              "                        the order the dialogue takes them, which is a long text\n"
              "  -h, --help            show this help and exit\n"
              "  -V, --version         show the program's name and version and exit\n"
              "\n"
              "A note.\n"
              "See px-tool(1) and panoptix(7).\n");
}

TEST(Options, SummaryIsWrappedAndUsageOfSeveralFormsLinesUpUnderTheFirst) {
    const std::string longSummary =
        "Frees the memory of the resident programs loaded after the last mark (or the mark NAME) of the machine.";
    const ProgramAbout release{"px-release", "1.0", "px-release [NAME]\npx-release --help", longSummary.c_str()};
    EXPECT_EQ(platform::helpText(release, {}).rfind(
                  "Usage: px-release [NAME]\n       px-release --help\nFrees the memory of the resident programs "
                  "loaded after the last mark (or the\nmark NAME) of the machine.\n\nOptions:\n",
                  0),
              0u);
    CommandLine line;
    EXPECT_EQ(readCommandLine(release, {}, {"--nope"}, line).err,
              "px-release: unknown option '--nope'\nUsage: px-release [NAME]\n"
              "       px-release --help\nTry 'px-release --help' for more information.\n");
}

// The GNU form: name and version, the copyright, the licence; the help ends
// with where bugs are reported.
TEST(Options, VersionNamesTheLicenceAndHelpEndsWithWhereToReportBugs) {
    const ProgramAbout about{"px-menu", "1.2.3", "px-menu", "", "2026 The PANOPTIX authors",
                             "https://panoptix.example/"};
    CommandLine line;
    EXPECT_EQ(readCommandLine(about, {}, {"--version"}, line).out,
              "px-menu (PANOPTIX) 1.2.3\n"
              "Copyright (C) 2026 The PANOPTIX authors\n"
              "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    const std::string help = platform::helpText(about, {});
    const std::string last = "\nReport bugs at: <https://panoptix.example/>\n";
    ASSERT_GE(help.size(), last.size());
    EXPECT_EQ(help.substr(help.size() - last.size()), last) << help;
    EXPECT_EQ(platform::helpText(kMenu, {}).rfind("Usage: px-menu [off|OFF]\nStarts the modules.\n\nOptions:\n", 0), 0u);
}

}  // namespace
