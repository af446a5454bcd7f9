// --csv FILE of px-freq1, px-cross and px-stats, through the real binaries:
// the screens stay as they are, runs append, failures are told, and what R's
// read.csv makes of the file on the sample survey is what R computes itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/planted_links.h"
#include "tests/support/pty_harness.h"
#include "tests/support/rscript.h"
#include "tests/support/sample_survey.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::BatchOutcome;
using testing_support::TempDir;

using testing_support::SampleSurvey;

// closed: a standard descriptor closed when the program starts (-1: none).
BatchOutcome run(const TempDir& d, const std::string& program, const std::string& answers,
                 const std::vector<std::string>& args = {}, int closed = -1) {
    return testing_support::runModule(d, program, answers, args, [closed] {
        if (closed >= 0) ::close(closed);
    });
}

// SEX by VOTE with 0 missing in both, every option, two page keys.
const std::string kCross = "survey\nlabels\nnSEX\nVOTE\n0\n0\n15234    \nx";
// SATISF (9 missing) and CHILDREN; a group test of CHILDREN by SATISF 1-3
// against 4-5, both histograms, the scattergram.
const std::string kStats = "survey\nlabels\nnSATISF\nCHILDREN\n9\n-1\n\n\n"
                           "y1\n3\nLOW\n4\n5\nHIGH\n\n"
                           "y1\n5\n5\n\n0\n4\n5\n\ny\nx";
const std::string kFreq = "survey\nlabels\nnVOTE\n0\n\n\nnx";

TEST(CsvOption, ScreensUnchangedAndRunsAppendToOneFile) {
    SampleSurvey d;
    for (const auto& [program, answers] :
         std::vector<std::pair<std::string, std::string>>{{"px-freq1", kFreq}, {"px-cross", kCross}, {"px-stats", kStats}}) {
        SCOPED_TRACE(program);
        const BatchOutcome plain = run(d, program, answers);
        const BatchOutcome once = run(d, program, answers, {"--csv", "out.csv"});
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(once.status, 0);
        EXPECT_EQ(once.err, "");
        EXPECT_EQ(once.out, plain.out);
    }
    const std::string first = d.read("out.csv");
    // The "=" form is the same option (it was once refused).
    const BatchOutcome again = run(d, "px-freq1", kFreq, {"--csv=out.csv"});
    EXPECT_EQ(again.status, 0);
    const std::string both = d.read("out.csv");
    const std::string header = "table,row,row_label,column,column_label,statistic,value\r\n";
    EXPECT_EQ(both.rfind(header, 0), 0u);
    EXPECT_EQ(both.find(header, 1), std::string::npos);  // once, for the empty file
    const std::string freqRows = first.substr(header.size(), first.find("crosstab of") - header.size());
    EXPECT_EQ(freqRows.rfind("frequencies of VOTE,1,Yes,,,count,15\r\n", 0), 0u) << freqRows;
    EXPECT_EQ(both, first + freqRows);
}

TEST(CsvOption, MissingNameUnopenableFileAndTheSurveyItself) {
    SampleSurvey d;
    const BatchOutcome bare = run(d, "px-cross", kCross, {"--csv"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.err, "px-cross: option '--csv' needs a value (FILE)\nUsage: px-cross [OPTION]...\n"
                        "Try 'px-cross --help' for more information.\n");
    const BatchOutcome nowhere = run(d, "px-cross", kCross, {"--csv", "no/such/dir/out.csv"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_EQ(nowhere.err, "px-cross: no/such/dir/out.csv: No such file or directory\n");
    // Appending to the data file would change the survey being read.
    const std::string survey = d.read("SURVEY.TXT");
    const BatchOutcome plain = run(d, "px-cross", kCross);
    const BatchOutcome itself = run(d, "px-cross", kCross, {"--csv", "SURVEY.TXT"});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(itself.out, plain.out);
    EXPECT_EQ(itself.err, "px-cross: SURVEY.TXT: is a file the module reads; no table was written to it\n");
    EXPECT_EQ(d.read("SURVEY.TXT"), survey);
}

// A write that fails (here on a full device) is told at the end; the
// screens go on as ever.
TEST(CsvOption, AFailedWriteIsToldWithStatusOne) {
    SampleSurvey d;
    const BatchOutcome plain = run(d, "px-stats", kStats);
    const BatchOutcome full = run(d, "px-stats", kStats, {"--csv", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out, plain.out);
    EXPECT_EQ(full.err, "px-stats: /dev/full: No space left on device\n");
}

// Regression: a table file the run created and could not write (the disk
// full, here a file-size limit of nothing) was left behind empty. The
// screens and the message go to /dev/null, which the limit spares.
TEST(CsvOption, RegressionATableFileThatCouldNotBeWrittenWasLeftEmpty) {
    SampleSurvey d;
    const BatchOutcome r = testing_support::runBatch(d, pty_harness::findBinary("px-freq1"), kFreq,
                                                     {"--csv", "t.csv"}, [] {
                                                         const int null = ::open("/dev/null", O_WRONLY);
                                                         ::dup2(null, 1);
                                                         ::dup2(null, 2);
                                                         ::signal(SIGXFSZ, SIG_IGN);
                                                         const rlimit none{0, 0};
                                                         ::setrlimit(RLIMIT_FSIZE, &none);
                                                     });
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(d.path() + "/t.csv"));
}

// Regression: the table file was opened through any link, so another user's
// link in a shared folder had the tables appended to this user's file, and
// one leading nowhere created its target.
TEST(CsvOption, RegressionTheTableFileFollowedALinkPlantedInASharedFolder) {
    if (!testing_support::canActAsSecondUser()) GTEST_SKIP() << "planting another user's links needs root";
    testing_support::KernelLinkProtectionOff kernelOff;
    SampleSurvey d;
    testing_support::SharedFolder shared(d);
    ASSERT_TRUE(shared.plant("t.csv", shared.victim("notes.txt")));
    ASSERT_TRUE(shared.plant("new.csv", shared.victim("created.csv")));
    for (const char* file : {"S/t.csv", "S/new.csv"}) {
        const BatchOutcome r = run(d, "px-freq1", kFreq, {"--csv", file});
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, "px-freq1: " + std::string(file) + ": a link planted by another user; not followed\n");
    }
    EXPECT_EQ(d.read("victim/notes.txt"), testing_support::SharedFolder::kNotes);
    EXPECT_FALSE(d.exists("victim/created.csv"));
}

// Regression: "--csv labels.txt" beside LABELS.TXT created an empty
// labels.txt, after which neither name could be opened. A name in another
// case is the survey's own file, which is never written.
TEST(CsvOption, RegressionATableFileInAnotherCaseMadeAnEmptyTwinOfTheSurvey) {
    for (const char* file : {"labels.txt", "Survey.Txt"}) {
        SCOPED_TRACE(file);
        SampleSurvey d;
        const std::string survey = d.read("SURVEY.TXT"), labels = d.read("LABELS.TXT");
        const BatchOutcome plain = run(d, "px-freq1", kFreq);
        const BatchOutcome r = run(d, "px-freq1", kFreq, {"--csv", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(r.err, "px-freq1: " + std::string(file) + ": is a file the module reads; no table was written to it\n");
        EXPECT_EQ(d.read("SURVEY.TXT"), survey);
        EXPECT_EQ(d.read("LABELS.TXT"), labels);
        EXPECT_EQ(testing_support::entries(d.path()),
                  (std::set<std::string>{"LABELS.TXT", "SURVEY.TXT", "answers.in", "stderr.out", "transcript.out"}));
    }
}

// Regression: with standard output closed the table file was opened as
// descriptor 1 and got the screens' transcript too; with standard error
// closed the survey named as the table file got the closing message.
TEST(CsvOption, RegressionAClosedStandardDescriptorWasTakenByTheTableFile) {
    const std::string header = "table,row,row_label,column,column_label,statistic,value\r\n";
    for (const auto& [program, answers] :
         std::vector<std::pair<std::string, std::string>>{{"px-freq1", kFreq}, {"px-cross", kCross}, {"px-stats", kStats}}) {
        SCOPED_TRACE(program);
        SampleSurvey d;
        ASSERT_EQ(run(d, program, answers, {"--csv", "open.csv"}).status, 0);
        const BatchOutcome r = run(d, program, answers, {"--csv", "closed.csv"}, 1);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const std::string tables = d.read("closed.csv");
        EXPECT_EQ(tables.rfind(header, 0), 0u);
        EXPECT_EQ(tables.find("PANOPTIX"), std::string::npos);
        EXPECT_EQ(tables, d.read("open.csv"));
    }
    SampleSurvey d;
    const std::string survey = d.read("SURVEY.TXT");
    const BatchOutcome plain = run(d, "px-cross", kCross);
    const BatchOutcome r = run(d, "px-cross", kCross, {"--csv", "SURVEY.TXT"}, 2);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(d.read("SURVEY.TXT"), survey);
}

TEST(CsvOption, ReadCsvGivesWhatRComputesItself) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript is not installed";
    SampleSurvey d;
    ASSERT_EQ(run(d, "px-cross", kCross, {"--csv", "cross.csv"}).status, 0);
    ASSERT_EQ(run(d, "px-stats", kStats, {"--csv", "stats.csv"}).status, 0);
    // Each line: a figure from the CSV file, then R's own.
    const std::string script = R"(
s <- read.table("SURVEY.TXT", sep = ",")
d <- read.csv("cross.csv", stringsAsFactors = FALSE, encoding = "UTF-8")
keep <- s$V1 != 0 & s$V4 != 0
tab <- table(s$V1[keep], s$V4[keep])
chi <- suppressWarnings(chisq.test(tab, correct = FALSE))
cells <- d[d$table == "crosstab of SEX by VOTE" & d$row != "TOTAL" & d$column != "TOTAL" & d$row != "", ]
counts <- xtabs(value ~ row + column, cells[cells$statistic == "count", ])
expected <- xtabs(value ~ row + column, cells[cells$statistic == "expected", ])
summ <- d[d$table == "chi-square of SEX by VOTE", ]
cs <- function(st) summ$value[summ$statistic == st]
out <- c(sum(counts), sum(tab), max(abs(counts - tab)), 0, max(abs(expected - chi$expected)), 0,
         cs("chi-square"), chi$statistic, cs("df"), chi$parameter, cs("significance"), chi$p.value)
d <- read.csv("stats.csv", stringsAsFactors = FALSE, encoding = "UTF-8")
v <- function(tb, st, row = "") d$value[d$table == tb & d$statistic == st & (row == "" | d$row == row)]
x <- s$V5[s$V5 != 9]; y <- s$V6
tt <- t.test(x, y)
ok <- s$V5 != 9
ct <- cor.test(s$V5[ok], s$V6[ok])
low <- s$V6[ok & s$V5 >= 1 & s$V5 <= 3]; high <- s$V6[ok & s$V5 >= 4 & s$V5 <= 5]
gt <- t.test(low, high)
mx <- "measures of SATISF"; my <- "measures of CHILDREN"
pr <- "pairs of SATISF and CHILDREN"; dm <- "t-test of SATISF and CHILDREN"; gr <- "group t-test of SATISF by CHILDREN"
out <- c(out,
         v(mx, "n"), length(x), v(mx, "mean"), mean(x), v(mx, "standard deviation sample"), sd(x),
         v(mx, "median"), median(x), v(mx, "variance"), var(x) * (length(x) - 1) / length(x),
         v(my, "mean"), mean(y), v(my, "standard deviation sample"), sd(y),
         v(my, "first quartile"), quantile(y, 0.25, type = 6), v(my, "third quartile"), quantile(y, 0.75, type = 6),
         v(pr, "r"), ct$estimate, v(pr, "t"), ct$statistic, v(pr, "p"), ct$p.value,
         v(dm, "t"), abs(tt$statistic), v(dm, "df"), tt$parameter,
         v(dm, "p"), 2 * pt(-abs(tt$statistic), floor(tt$parameter + 0.5)),
         v(gr, "mean", "1"), mean(low), v(gr, "standard deviation", "2"), sd(high),
         v(gr, "t"), abs(gt$statistic), v(gr, "df"), gt$parameter)
cat(sprintf("%.17g", out), sep = "\n")
)";
    const std::vector<std::string> names = {
        "cross: total count", "cross: largest count difference", "cross: largest expected difference",
        "cross: chi-square", "cross: df", "cross: p",
        "SATISF n", "SATISF mean", "SATISF sd", "SATISF median", "SATISF variance", "CHILDREN mean",
        "CHILDREN sd", "CHILDREN first quartile", "CHILDREN third quartile", "r", "t of r", "p of r",
        "t of the difference", "df of the difference", "p of the difference", "group 1 mean", "group 2 sd",
        "group t", "group df"};
    const auto r = testing_support::runR(script);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2 * names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double ours = (*r)[2 * i], theirs = (*r)[2 * i + 1];
        // The module's chi-square tail is the routine of the old system (a
        // constant to seven decimals): it agrees far past the printed digits.
        const double tolerance = names[i] == "cross: p" ? 1e-6 : 1e-12 * std::max(1.0, std::fabs(theirs));
        EXPECT_NEAR(ours, theirs, tolerance) << names[i];
    }
}

}  // namespace
