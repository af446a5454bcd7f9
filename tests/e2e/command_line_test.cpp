// The analysis named on the command line against the same answers typed
// into the dialogue: the result screens are the dialogue's own, the --csv
// tables and the files written the same; errors end the run with status 1
// (2 for a usage error) and write nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/pty_harness.h"
#include "tests/support/sample_survey.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BatchOutcome;
using testing_support::TempDir;

using testing_support::SampleSurvey;
using testing_support::runModule;

// The screens of a transcript: the text between its form-feed lines.
std::vector<std::string> screens(const std::string& transcript) {
    std::vector<std::string> out;
    // Text after the last form feed is left out, so a transcript without one gives an empty list.
    // For "A\f\nB\f\nC" the finds land at 1 and 4 and the result is A and B; ff + 2 steps over
    // both separator characters.
    for (std::size_t at = 0, ff; (ff = transcript.find("\f\n", at)) != std::string::npos; at = ff + 2)
        out.push_back(transcript.substr(at, ff - at));
    return out;
}

// One analysis in two forms, options and typed answers. Both have to be kept in step when a case
// is changed, because the test mostly compares the two runs with each other and not with fixed
// texts.
struct Contract {
    const char* what;
    const char* program;
    std::vector<std::string> args;  // the command line
    // Must carry the dialogue to its end: the typed run has to exit with 0, and answers that run
    // out give status 3.
    std::string answers;            // the same analysis as an answers file
    // The name as it stands on disk, not as given: the last case passes rest.txt to --out and
    // reads REST.TXT back.
    std::string written;            // a file both runs write, compared ("" for none)
    // Searched for as a plain substring of the named run's output, so the column spacing counts.
    std::string shows;              // a row the result screens hold
};

// Each case runs twice in one folder, first from its options with no answers, then from its
// answers.
TEST(CommandLine, GivesTheResultScreensCsvAndFilesOfTheSameAnswersTyped) {
    // The forms match piece by piece. --ttest 1,3,4,5 with --group-names LOW,HIGH is typed as 1,
    // 3, LOW, 4, 5, HIGH; --histogram 0,4,5 as 0, 4, 5; and --options 1,5,2,3,4 as the keys 15234.
    const Contract cases[] = {
        {"frequencies", "px-freq1", {"--var", "VOTE"}, "survey\nlabels\nnVOTE\n\n\nnx", "",
         "          Yes                1         15"},
        {"frequencies with a code and a results file", "px-freq1",
         {"--data=survey", "--labels", "labels", "--var=satisf", "--missing", "9", "--results", "SAT.TXT"},
         "survey\nlabels\nnsatisf\n9\n\ny\n\nn\nSAT.TXT\n\nx", "SAT.TXT", "MISSING"},
        {"crosstab, counts alone", "px-cross", {"--var", "SEX", "--var", "AGEGRP"},
         "survey\nlabels\nnSEX\nAGEGRP\n\n\n00000\nx", "", "TOTAL         4     12     14      8      4     42"},
        {"crosstab, options in order, two pages", "px-cross",
         {"--var", "SEX", "--var", "VOTE", "--missing", "0", "--missing", "0", "--options", "1,5,2,3,4"},
         "survey\nlabels\nnSEX\nVOTE\n0\n0\n15234    \nx", "", "Total chi-square"},
        {"measures of one variable", "px-stats", {"--var", "CHILDREN"}, "survey\nlabels\nnCHILDREN\n\n\n\n\nnx", "",
         "          Mean                                     2.419"},
        {"measures, t-test, histograms and scattergram", "px-stats",
         {"--var", "SATISF", "--var", "CHILDREN", "--missing", "9", "--missing", "-1", "--ttest", "1,3,4,5",
          "--group-names", "LOW,HIGH", "--histogram", "1,5,5", "--histogram", "0,4,5", "--scattergram"},
         "survey\nlabels\nnSATISF\nCHILDREN\n9\n-1\n\n\ny1\n3\nLOW\n4\n5\nHIGH\n\ny1\n5\n5\n\n0\n4\n5\n\ny\nx", "",
         "Plot of   SATISF against CHILDREN"},
        {"a selection", "px-cases", {"--var", "SEX", "--from", "1", "--to", "1", "--include", "--out", "MALES.TXT"},
         "survey\nlabels\nnSEX\n\nn1\n1\ni\nMALES.TXT\nnn", "MALES.TXT",
         "   21 cases out of   43 now written to the file MALES.TXT"},
        {"a selection left out, missing values in", "px-cases",
         {"--var", "AGEGRP", "--missing", "0", "--from", "2", "--to", "3", "--exclude", "--include-missing", "--out",
          "rest.txt"},
         "survey\nlabels\nnAGEGRP\n0\ny2\n3\ne\nrest.txt\nnn", "REST.TXT", "now written to the file REST.TXT"},
    };
    for (const Contract& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sample for each case, so that no table or results file of one case is there for
        // the next.
        SampleSurvey d;
        // px-cases gets no --csv here; it is compared through the file it writes.
        const bool csv = std::string(c.program) != "px-cases";
        std::vector<std::string> args = c.args;
        // The two runs need different table names, since --csv appends: one shared name would
        // leave nothing separate to compare.
        if (csv) args.insert(args.end(), {"--csv", "named.csv"});
        const BatchOutcome named = runModule(d, c.program, "", args);
        const std::string namedFile = c.written.empty() ? "" : d.read(c.written);
        // Removed before the typed run, so that the later read can only find what that run wrote;
        // otherwise the first run's file could be compared with itself.
        if (!c.written.empty()) fs::remove(fs::path(d.path()) / c.written);
        const BatchOutcome typed =
            runModule(d, c.program, c.answers, csv ? std::vector<std::string>{"--csv", "typed.csv"} : std::vector<std::string>{});
        // A failed ASSERT leaves the whole test, not only this case, so the cases after it do not
        // run.
        ASSERT_EQ(named.status, 0) << named.err;
        ASSERT_EQ(typed.status, 0) << typed.err;
        EXPECT_EQ(named.err, "");
        EXPECT_NE(named.out.find(c.shows), std::string::npos) << named.out;
        // Nothing of the questions, and each result screen as the dialogue showed it.
        for (const char* question : {"Name of raw data file", "Variable List", "Missing Values for", "[Y]es", "?  "})
            EXPECT_EQ(named.out.find(question), std::string::npos) << question << " in\n" << named.out;
        const auto shown = screens(named.out);
        // An output without form feeds gives no screens, and the loop below would then pass
        // without checking anything.
        EXPECT_FALSE(shown.empty());
        // Containment and not equality, because the typed transcript also holds the questions
        // around the result screens.
        for (const std::string& screen : shown) EXPECT_NE(typed.out.find(screen), std::string::npos) << screen;
        if (csv) {
            EXPECT_EQ(d.read("named.csv"), d.read("typed.csv"));
        }
        if (!c.written.empty()) {
            // Two empty texts would compare equal, so the named run's file must hold something
            // first.
            EXPECT_FALSE(namedFile.empty());
            EXPECT_EQ(namedFile, d.read(c.written));
        }
    }
}

// A command line that must be turned down. In these cases status 1 goes with what depends on the
// files (SEX is in the survey, AGE is not), status 2 with what the options alone show to be wrong.
struct Refusal {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    int status;
    // Compared as a prefix: an entry without a line feed leaves the rest of the message free,
    // while one ending in it fixes the whole first line.
    std::string err;  // the start of standard error
};

// The runs are given output options beyond those of the case, so that a refusal coming after a
// file was opened would leave something to find.
TEST(CommandLine, ErrorsEndTheRunAndWriteNothing) {
    const std::string tryHelp = "Try '";
    const Refusal cases[] = {
        {"an unknown variable", "px-freq1", {"--var", "AGE"}, 1, "px-freq1: The variable AGE not found\n"},
        {"an unknown second variable", "px-cross", {"--var", "SEX", "--var", "NOPE"}, 1,
         "px-cross: The variable NOPE not found\n"},
        {"a missing data file", "px-stats", {"--data", "other", "--var", "SEX"}, 1,
         "px-stats: File OTHER.TXT not found\n"},
        {"a missing labels file", "px-cases", {"--labels", "none.txt", "--var", "SEX", "--from", "1", "--to", "1",
                                               "--include", "--out", "X.TXT"},
         1, "px-cases: File NONE.TXT not found\n"},
        {"values out of range", "px-freq1", {"--data", "wide", "--var", "SEX"}, 1,
         "px-freq1: Number(s) in SEX are out of range\n"},
        {"one variable for a crosstab", "px-cross", {"--var", "SEX"}, 2,
         "px-cross: --var: px-cross takes two variables, the rows' and the columns'\n"},
        {"three variables", "px-stats", {"--var", "SEX", "--var", "VOTE", "--var", "SATISF"}, 2,
         "px-stats: px-stats takes at most two --var\n"},
        {"a code that is no number", "px-freq1", {"--var", "SEX", "--missing", "x"}, 2,
         "px-freq1: --missing x: a number"},
        {"more codes than variables", "px-freq1", {"--var", "SEX", "--missing", "0", "--missing", "1"}, 2,
         "px-freq1: --missing: one code for each --var\n"},
        {"a module option without the analysis", "px-cross", {"--options", "1"}, 2, "px-cross: --options needs"},
        {"a bad option list", "px-cross", {"--var", "SEX", "--var", "VOTE", "--options", "1,6"}, 2,
         "px-cross: --options 1,6:"},
        {"a histogram short of one", "px-stats", {"--var", "SEX", "--var", "VOTE", "--histogram", "1,2,2"}, 2,
         "px-stats: --histogram: one for each --var\n"},
        {"a t-test of one variable", "px-stats", {"--var", "SEX", "--ttest", "1,1,2,2"}, 2,
         "px-stats: --ttest needs two --var\n"},
        {"a selection half named", "px-cases", {"--var", "SEX", "--from", "1"}, 2, "px-cases: a selection needs"},
        {"include and exclude", "px-cases", {"--var", "SEX", "--from", "1", "--to", "2", "--include", "--exclude",
                                             "--out", "X.TXT"},
         2, "px-cases: --include or --exclude, not both\n"},
        {"a sub-file that is the survey", "px-cases", {"--var", "SEX", "--from", "1", "--to", "2", "--include",
                                                       "--out", "SURVEY.TXT"},
         1, "px-cases: SURVEY.TXT is a file being read\n"},
        {"an operand", "px-freq1", {"SURVEY.TXT"}, 2, "px-freq1: unexpected argument 'SURVEY.TXT'"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        SampleSurvey d;
        // Used by the out-of-range case alone, through --data wide; the folder is new each time,
        // so it is written for every case.
        d.write("WIDE.TXT", "25\n1\n");
        const std::string survey = d.read("SURVEY.TXT");
        std::vector<std::string> args = c.args;
        const bool csv = std::string(c.program) != "px-cases";
        if (csv) args.insert(args.end(), {"--csv", "out.csv", "--results", "R.TXT"});
        // Takes "--results R.TXT" off again for px-cross and px-stats, which keep --csv. px-freq1
        // keeps all four added arguments. px-cases had none added, and the csv condition saves its
        // own last two from being cut.
        if (std::string(c.program) != "px-freq1" && csv) args.resize(args.size() - 2);
        const BatchOutcome r = runModule(d, c.program, "", args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        // substr stops at the end of a shorter text, so a message that is too short fails the
        // comparison and does not throw.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        EXPECT_FALSE(fs::exists(fs::path(d.path()) / "out.csv"));
        // Only px-freq1 is asked for R.TXT and only px-cases for X.TXT; for the other programs
        // these two checks hold of themselves.
        EXPECT_FALSE(fs::exists(fs::path(d.path()) / "R.TXT"));
        EXPECT_FALSE(fs::exists(fs::path(d.path()) / "X.TXT"));
        // The case with --out SURVEY.TXT would show here if the input had been overwritten.
        EXPECT_EQ(d.read("SURVEY.TXT"), survey);
    }
}

// Regression: a named analysis whose results could not be written out (a
// full disk) ended in status 0 without a word; with standard output closed
// on purpose its files are complete, and it says what it could not show.
TEST(CommandLine, RegressionResultsThatCannotBeShownAreSaid) {
    struct Case {
        const char* what;
        // Handed to runBatch to rearrange standard output for the started program.
        std::function<void()> inChild;
        int status;
        std::string err;
    };
    // /dev/full opens normally and fails each write with ENOSPC, which gives the first message its
    // wording; dup2 puts it in place of descriptor 1.
    const Case cases[] = {
        {"a full disk", [] { ::dup2(::open("/dev/full", O_WRONLY), 1); }, 1,
         "px-freq1: standard output: No space left on device\n"},
        {"closed", [] { ::close(1); }, 0, "px-freq1: standard output is closed; what it would show is not shown\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleSurvey d;
        const BatchOutcome r = testing_support::runBatch(d, pty_harness::findBinary("px-freq1"), "",
                                                         {"--var", "VOTE", "--csv", "out.csv"}, c.inChild);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // Losing the screens must not cost the table file, whatever the status.
        EXPECT_NE(d.read("out.csv").find("frequencies of VOTE"), std::string::npos);
    }
}

// Some answers given: the dialogue gets them and asks the rest.
TEST(CommandLine, PartOfTheAnswersFillsTheDialogueWhichAsksTheRest) {
    SampleSurvey d;
    const BatchOutcome typed = runModule(d, "px-freq1", "survey\nlabels\nnVOTE\n\n\nnx", {});
    // Each option takes its line off the front of the answers. With both files named, typing
    // starts at nVOTE; with --data alone it starts at labels. A line left in would be read as the
    // reply to a later question.
    const BatchOutcome files = runModule(d, "px-freq1", "nVOTE\n\n\nnx", {"--data", "survey", "--labels=labels"});
    const BatchOutcome data = runModule(d, "px-freq1", "labels\nnVOTE\n\n\nnx", {"--data", "survey"});
    // The typed run is the reference for the comparisons below, so the test stops if it failed.
    ASSERT_EQ(typed.status, 0);
    EXPECT_EQ(files.status, 0);
    EXPECT_EQ(data.status, 0);
    // The answers given show as typed: the transcripts are the same.
    EXPECT_EQ(files.out, typed.out);
    EXPECT_EQ(data.out, typed.out);
    // And without answers enough, the answers file runs out as ever.
    EXPECT_EQ(runModule(d, "px-freq1", "", {"--data", "survey"}).status, 3);
}

}  // namespace
