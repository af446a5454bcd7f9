// The Linux options every program answers before its screen.
#include "platform/process/about.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::answerOptions;
using platform::ProgramAbout;

const ProgramAbout kMenu{"px-menu", "1.2.3", "px-menu [off|OFF]", "Starts the modules."};

// Runs answerOptions on a fresh copy of each argument list and checks four things: whether it
// answered, the exit status, the start of both outputs and, where it did not answer, the arguments
// left over.
TEST(Options, WhatEachCommandLineAsksFor) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool answered;
        int status;
        // Prefixes of the expected output. An empty one is stricter than it looks: that stream
        // must then be wholly empty.
        std::string outStart, errStart;
        std::vector<std::string> left;  // the arguments the program gets
    };
    // Status 2 goes with an unknown option and text on err, status 0 with help or version on out.
    // Options are taken in order, so "--version" before "--bogus" still succeeds, while
    // "--help=all" is not cut at the "=" and counts as unknown.
    const Case cases[] = {
        {"no arguments", {}, false, 0, "", "", {}},
        {"the old argument", {"off"}, false, 0, "", "", {"off"}},
        {"one dash is no option", {"-h", "OFF"}, false, 0, "", "", {"-h", "OFF"}},
        {"help", {"--help"}, true, 0, "Usage: px-menu [off|OFF]\nStarts the modules.\n\nOptions:\n", "", {}},
        {"help after an old argument", {"off", "--help"}, true, 0, "Usage: px-menu", "", {}},
        {"version", {"--version"}, true, 0, "px-menu (PANOPTIX) 1.2.3\n", "", {}},
        {"the first option counts", {"--version", "--bogus"}, true, 0, "px-menu (PANOPTIX) 1.2.3\n", "", {}},
        {"unknown", {"--bogus"}, true, 2, "",
         "px-menu: unknown option '--bogus'\nUsage: px-menu [off|OFF]\nTry 'px-menu --help' for more information.\n",
         {}},
        {"an option with a value is unknown", {"--help=all"}, true, 2, "", "px-menu: unknown option '--help=all'\n", {}},
        {"control bytes are not echoed", {"--\x1b]0;x\a"}, true, 2, "", "px-menu: unknown option '--?]0;x?'\n", {}},
        {"-- ends the options", {"--", "--help"}, false, 0, "", "", {"--help"}},
        {"-- after an old argument", {"off", "--", "--x"}, false, 0, "", "", {"off", "--x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because answerOptions edits the list in place: {"off", "--", "--x"} comes back
        // as {"off", "--x"}.
        std::vector<std::string> args = c.args;
        auto a = answerOptions(kMenu, args);
        EXPECT_EQ(a.answered, c.answered);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(a.err.substr(0, c.errStart.size()), c.errStart);
        // The prefix check above compares "" with "" here and would pass whatever was written.
        if (c.outStart.empty()) {
            EXPECT_EQ(a.out, "");
        }
        if (c.errStart.empty()) {
            EXPECT_EQ(a.err, "");
        }
        // For an answered command line the list is not compared, so the empty last field in those
        // rows expects nothing.
        if (!c.answered) {
            EXPECT_EQ(args, c.left);
        }
    }
}

TEST(Options, HelpLinesFitTheScreen) {
    // Too long for one row. Up to "(or the" it takes 76 characters, and " mark" would make 81,
    // over the limit of 79, so the break falls between those words.
    const std::string longSummary =
        "Frees the memory of the resident programs loaded after the last mark (or the mark NAME) of the machine.";
    const ProgramAbout release{"px-release", "1.0", "px-release [NAME]", longSummary.c_str()};
    const std::string help = platform::helpText(release);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(help.rfind("Usage: px-release [NAME]\nFrees the memory of the resident programs loaded after the last mark "
                         "(or the\nmark NAME) of the machine.\n\nOptions:",
                         0),
              0u)
        << help;
    std::size_t start = 0;
    // Measures each line without its newline, in bytes. Text after the last newline would not be
    // measured.
    for (std::size_t nl; (nl = help.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 79u) << help.substr(start, nl - start);
}

TEST(Options, TheProgramsOwnOptionsReachIt) {
    // The fifth field lists the options the program handles itself, separated by blanks.
    const ProgramAbout dos{"px-dos", "1.0", "px-dos new [--no-ems] [--ems-pages N]", "", "--no-ems --ems-pages"};
    std::vector<std::string> args{"new", "--no-ems", "--ems-pages", "16"};
    // Neither the known options nor the value "16" may be taken out: the program has to find its
    // arguments in the same order.
    EXPECT_FALSE(answerOptions(dos, args).answered);
    EXPECT_EQ(args, (std::vector<std::string>{"new", "--no-ems", "--ems-pages", "16"}));
    // Only a whole name matches: "--ems" is just the start of a listed option, "--no-ems-" has a
    // character too many, and "--ems-pages=16" carries its value in the same argument.
    for (const char* near : {"--ems", "--no-ems-", "--ems-pages=16"}) {
        std::vector<std::string> wrong{"new", near};
        EXPECT_EQ(answerOptions(dos, wrong).status, 2) << near;
    }
    // A known option is passed over, not a reason to stop looking, so the "--help" behind it is
    // still answered.
    std::vector<std::string> help{"new", "--no-ems", "--help"};
    EXPECT_EQ(answerOptions(dos, help).out.rfind("Usage: px-dos new", 0), 0u);
}

TEST(Options, UsageOfSeveralFormsLinesUpUnderTheFirst) {
    // The forms are separated by a newline. The second is indented by seven blanks, the width of
    // "Usage: ", both in the error and in the help.
    const ProgramAbout snap{"px-snapsave", "1.0", "px-snapsave [off|OFF] [TARGET]\npx-snapsave --help", ""};
    std::vector<std::string> args{"--nope"};
    auto a = answerOptions(snap, args);
    EXPECT_EQ(a.err, "px-snapsave: unknown option '--nope'\nUsage: px-snapsave [off|OFF] [TARGET]\n"
                     "       px-snapsave --help\nTry 'px-snapsave --help' for more information.\n");
    // With an empty summary the help goes from the usage straight to one blank line and the
    // options, with no empty paragraph between.
    EXPECT_EQ(platform::helpText(snap).rfind(
                  "Usage: px-snapsave [off|OFF] [TARGET]\n       px-snapsave --help\n\nOptions:", 0),
              0u);
}

// The GNU form: name and version, the copyright, the licence; the help ends
// with where bugs are reported.
TEST(Options, VersionNamesTheLicenceAndHelpEndsWithWhereToReportBugs) {
    const ProgramAbout about{"px-menu", "1.2.3", "px-menu", "", "", "2026 The PANOPTIX authors",
                             "https://panoptix.example/"};
    std::vector<std::string> args{"--version"};
    // Compares the whole text, not just its start as the table above does, so an extra or missing
    // line fails.
    EXPECT_EQ(answerOptions(about, args).out,
              "px-menu (PANOPTIX) 1.2.3\n"
              "Copyright (C) 2026 The PANOPTIX authors\n"
              "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    const std::string help = platform::helpText(about);
    const std::string last = "\nReport bugs at: <https://panoptix.example/>\n";
    // Has to be an ASSERT: with a shorter help the unsigned subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(help.size(), last.size());
    EXPECT_EQ(help.substr(help.size() - last.size()), last) << help;
}

}  // namespace
