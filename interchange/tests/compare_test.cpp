// Against clients no one here wrote: PSPP writes a .sav (and a .por) that
// px-import turns into survey pairs, and PX-FREQ1 shows the counts and labels
// PSPP's FREQUENCIES shows; R's foreign package reads what px-export writes;
// and a survey written as PX-ENTRY writes it comes back byte for byte through
// a .sav.

#include <gtest/gtest.h>
#include <readstat.h>
#include <spawn.h>

#include <map>
#include <sstream>

#include "interchange/csv.h"
#include "interchange/mapping.h"
#include "interchange/tests/run.h"
#include "platform/files/cp437.h"
#include "survey/labelsfile.h"
#include "survey/records.h"
#include "tests/support/batch_run.h"
#include "tests/support/rscript.h"

namespace {

using interchange_tests::crlf;
using interchange_tests::run;
using testing_support::TempDir;

// Walks PATH entry by entry, as a shell would, and stops at the first directory that holds an
// executable of that name. Empty entries are skipped, and an unset PATH finds nothing, so the
// tests that ask for the tool skip themselves.
bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, and a string built from null is undefined behaviour,
    // hence the empty string.
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs a tool found on the PATH with its chatter dropped; true when it exits 0.
bool runTool(std::vector<std::string> argv) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard input comes from /dev/null so that a tool that asks for input sees the end of file
    // at once and cannot hang the test.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp wants writable char pointers, which is why argv is taken by value. The pointers
    // stay valid only while neither the vector nor its strings change, and the list must end with
    // a null.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    // The child inherits this process's working directory, so relative names such as make.sps
    // resolve there. A failed start is returned as an error number, not set in errno.
    int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = -1;
    if (rc != 0) return false;
    // A signal can interrupt the wait before the child ends. Without the retry the status would be
    // read too early and the child left unreaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One line of a frequency table. The equality lets whole tables be compared as vectors, so the
// order of the rows counts as well as their content.
struct Row {
    std::string label;
    long count;
    bool operator==(const Row& o) const { return label == o.label && count == o.count; }
};
// GoogleTest finds this operator by the argument's type and uses it to print the rows of a failed
// comparison, where it would otherwise dump bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << "[" << r.label << "] " << r.count; }

// A table in the one form both programs' output is reduced to: valid rows in the order shown, and
// all missing rows summed to one number, because the import merges several missing codes into one.
struct Frequencies {
    std::vector<Row> valid;
    long missing = 0;
};

// Reduces each run of white space to one blank and drops it at both ends, so "Very   good "
// becomes "Very good". Labels need this because freqTables rebuilds them from words and cannot
// know the original spacing.
std::string collapsed(const std::string& s) {
    std::istringstream in(s);
    std::string w, out;
    while (in >> w) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The frequency tables of PSPP's CSV output, in variable order.
std::vector<Frequencies> psppTables(const std::string& csv) {
    std::vector<std::vector<std::string>> records;
    char sep;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a failed split is recorded
    // here and the caller's check on the number of tables stops the test.
    EXPECT_TRUE(interchange::splitCsv(csv, records, sep, error)) << error;
    std::vector<Frequencies> tables;
    bool in = false, missing = false;
    for (const auto& r : records) {
        // A header row is known by its third cell. It opens a new table and clears the missing
        // flag that the previous table may have left set.
        if (r.size() >= 3 && r[2] == "Frequency") {
            tables.emplace_back();
            in = true;
            missing = false;
            continue;
        }
        // A row of fewer than three cells, such as a title, ends the table. Rows are then passed
        // over until the next header, which keeps stol away from cells that are no counts.
        if (!in || r.size() < 3) {
            in = false;
            continue;
        }
        // The total must end the table before the count is read, or it would be added as one more
        // row.
        if (r[0] == "Total") {
            in = false;
            continue;
        }
        // The flag stays set until the next header, so rows after the one marked "Missing" are
        // summed as missing too, even if their own first cell is empty.
        if (r[0] == "Missing") missing = true;
        long n = std::stol(r[2]);
        if (missing)
            tables.back().missing += n;
        else
            tables.back().valid.push_back({collapsed(r[1]), n});
    }
    return tables;
}

// The frequency tables of a PX-FREQ1 transcript, rows with a count only.
std::vector<Frequencies> freqTables(const std::string& transcript) {
    std::vector<Frequencies> tables;
    std::istringstream in(transcript);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // The column header opens a table and the next line with seven dashes closes it. The text
        // must match PX-FREQ1's header blank for blank, or no table is found at all.
        if (line.find("Value Label      Value   Frequency") != std::string::npos) {
            tables.emplace_back();
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.find("-------") != std::string::npos) {
            inTable = false;
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string s;
        while (words >> s) w.push_back(s);
        // A row needs at least a value, a count, one more column and the word MISSING, so shorter
        // lines cannot be table rows.
        if (w.size() < 4) continue;
        bool isMissing = w.back() == "MISSING";
        // Labels may hold blanks, so columns are counted from the end. In "Very good 1 12 30.0
        // 33.3 33.3" there are 7 words, the value is word 7 - 5 = 2 counting from 0, the count is
        // word 3 and words 0 and 1 are the label. A row that ends in MISSING has one column fewer,
        // hence 4. A row without a label gives an empty one.
        std::size_t value = w.size() - (isMissing ? 4 : 5);
        long count = std::stol(w[value + 1]);
        std::string label;
        for (std::size_t k = 0; k < value; ++k) label += (k ? " " : "") + w[k];
        if (isMissing)
            tables.back().missing += count;
        else if (count > 0)
            tables.back().valid.push_back({label, count});
    }
    return tables;
}

// One row of the table px-import prints. The missing code is kept as text because it is typed back
// into PX-FREQ1 as an answer.
struct Reported {
    int pair;
    std::string name, kind, missing;
};

// Reads the rows between the line that starts with "PAIR " and the first empty line. Without such
// a header the result is empty, which the callers catch by checking its size before they index it.
std::vector<Reported> reportLines(const std::string& report) {
    std::vector<Reported> out;
    std::istringstream in(report);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.rfind("PAIR ", 0) == 0) {
            body = true;
            continue;
        }
        if (!body) continue;
        if (line.empty()) break;  // the notes after the table
        std::istringstream w(line);
        std::string pair, field;
        Reported r;
        // Reading by words relies on names and kinds without blanks. The second word is read only
        // to step over it, and whatever follows the fifth is ignored.
        w >> pair >> field >> r.name >> r.kind >> r.missing;
        if (pair != "-") r.pair = std::stoi(pair);
        out.push_back(r);
    }
    return out;
}

// A survey in PSPP syntax: labels with gaps, 97-99 codes, user-missing
// values, a string, a measurement and sixty more coded variables than one
// labels file holds.
std::string psppSyntax() {
    // The five named variables and x1 to x60 make 65, the number of report rows the test expects.
    // Each case below must supply exactly that many values, in this order.
    std::string s = "DATA LIST LIST /sex q1 q2 income (F8.2) town (A8) x1 TO x60 (F8.0).\nBEGIN DATA\n";
    const char* towns[] = {"North", "South", "East", "South", "North", "West"};
    for (int i = 0; i < 40; ++i) {
        s += std::to_string(1 + i % 2) + " ";
        // Seven values here against eight for q2 make the two columns drift apart, so that the
        // codes meet in varying combinations. The dot is PSPP's system-missing value.
        const char* q1[] = {"1", "2", "5", "9", "2", ".", "1"};
        s += std::string(q1[i % 7]) + " ";
        const char* q2[] = {"1", "97", "2", "99", "98", "1", "2", "98"};
        s += std::string(q2[i % 8]) + " ";
        // Case i = 1 gets 1037.5 and cases 4, 13, 22 and 31 get none. Fractions and many distinct
        // values make this a measurement, not a coded variable.
        s += (i % 9 == 4 ? std::string(".") : std::to_string(1000 + 37.5 * i)) + " ";
        s += std::string(towns[i % 6]);
        // For case i = 3, x2 is 1 + 6 % 4 = 3. x4 is 1 in every case that has a value, because i *
        // 4 leaves no remainder, so its labels 2 to 4 go unused.
        for (int k = 1; k <= 60; ++k) s += " " + ((i + k) % 11 == 0 ? std::string(".") : std::to_string(1 + (i * k) % 4));
        s += "\n";
    }
    // The labels are chosen for their edge cases: one of 36 characters where the comparison allows
    // 16, a doubled quote, a letter outside ASCII, and the towns East and West with no label. The
    // code 98 is labelled but not declared missing, unlike 99. FREQUENCIES leaves out income, so
    // it yields 64 tables.
    s += "END DATA.\n"
         "VARIABLE LABELS sex 'Sex of respondent' q1 'Satisfaction with the local council' q2 'Trust in others'"
         " income 'Income' town 'Town'.\n"
         "VALUE LABELS sex 1 'Male' 2 'Female'"
         " /q1 1 'Very good' 2 'Good' 5 'Very bad indeed, worse than anything' 9 'No answer'"
         " /q2 1 'Yes' 2 'No' 97 'Refused' 98 'Don''t know' 99 'Not asked'"
         " /town 'North' 'Nord' 'South' 'Süd'"
         " /x1 TO x60 1 'one' 2 'two' 3 'three' 4 'four'.\n"
         "MISSING VALUES q1 (9) q2 (99) x7 (3).\n"
         "SAVE OUTFILE='survey.sav'.\n"
         "EXPORT OUTFILE='survey.por'.\n"
         "FREQUENCIES sex q1 q2 town x1 TO x60.\n";
    return s;
}

TEST(AgainstPspp, FrequenciesOfTheImportedPairsMatchThoseOfTheOriginal) {
    // PSPP is an outside program, so a machine without it skips the test and does not fail it.
    if (!onPath("pspp")) GTEST_SKIP() << "pspp is not installed";
    TempDir d;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    d.write("make.sps", psppSyntax());
    ASSERT_TRUE(runTool({"pspp", "-o", "freq.csv", "make.sps"}));
    std::vector<Frequencies> expected = psppTables(d.read("freq.csv"));
    // 64 is sex, q1, q2, town and the sixty x variables. The check must stop the test, since the
    // tables are indexed further down.
    ASSERT_EQ(expected.size(), 64u);
    auto r = run(d, PX_IMPORT, {"survey.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SURVEY2.TXT"), std::string::npos) << "more variables than one pair holds";
    std::vector<Reported> vars = reportLines(r.out);
    // The 64 tabulated variables and income, which is reported but gets no table.
    ASSERT_EQ(vars.size(), 65u);
    // The portable file PSPP writes of the same survey gives the same records.
    auto por = run(d, PX_IMPORT, {"survey.por", "--data", "POR.TXT", "--labels", "PORL.TXT"});
    ASSERT_EQ(por.status, 0) << por.err;
    for (int pair = 1; pair <= 2; ++pair)
        EXPECT_EQ(d.read("POR" + std::to_string(pair) + ".TXT"), d.read("SURVEY" + std::to_string(pair) + ".TXT"));
    // One scripted run of PX-FREQ1 a pair, every coded variable in turn.
    std::map<int, std::string> answers;
    // For each pair, the positions of its variables in PSPP's list of tables. The survey is split
    // over two pairs, so the k-th table of a pair's transcript is not the k-th of PSPP's.
    std::map<int, std::vector<std::size_t>> order;
    std::size_t table = 0;
    // Counts on the report naming the variables in the order of PSPP's tables. Measurements are
    // skipped without advancing the table number, because income has no table.
    for (const Reported& v : vars) {
        if (v.kind == "measurement") continue;
        std::string& a = answers[v.pair];
        // A pair's script starts with the names of its two files, added once, when the first coded
        // variable of that pair is met.
        if (a.empty()) a = "survey" + std::to_string(v.pair) + "\nlabels" + std::to_string(v.pair) + "\n";
        // Each variable adds an n, its name, its missing code, an empty line and a closing n. Two
        // variables A and B with missing code 0 thus give "nA", "0", an empty line, "nnB", "0", an
        // empty line and "n", to which the run adds the final x.
        a += "n" + v.name + "\n" + v.missing + "\n\nn";
        order[v.pair].push_back(table++);
    }
    // Every position stored in order must have a table in expected, or the lookup below would run
    // past its end.
    ASSERT_EQ(table, expected.size());
    for (auto& [pair, a] : answers) {
        auto out = testing_support::runBatch(d, PX_FREQ1, a + "x");
        ASSERT_EQ(out.status, 0) << out.err;
        std::vector<Frequencies> got = freqTables(out.out);
        ASSERT_EQ(got.size(), order[pair].size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            // A copy, because its labels are rewritten to the form the labels file can hold before
            // they are compared.
            Frequencies want = expected[order[pair][k]];
            // The labels as the labels file holds them: code page 437, 16 characters.
            for (Row& row : want.valid)
                row.label = collapsed(platform::cp437ToUtf8(interchange::labelText(row.label, 16).cp437));
            // Two empty tables would compare equal, so this makes sure that there was something to
            // compare.
            EXPECT_FALSE(want.valid.empty()) << "table " << order[pair][k];
            EXPECT_EQ(got[k].valid, want.valid) << "table " << order[pair][k];
            EXPECT_EQ(got[k].missing, want.missing) << "table " << order[pair][k];
        }
    }
}

// The counts of PSPP's weighted FREQUENCIES table of VOTE, by label.
std::map<std::string, double> psppCounts(const std::string& csv) {
    std::map<std::string, double> out;
    // The title may show the name in either case, so both are tried. If neither is found the map
    // stays empty and the caller's check for three entries fails.
    std::size_t at = csv.find("Table: vote\n");
    if (at == std::string::npos) at = csv.find("Table: VOTE\n");
    if (at == std::string::npos) return out;
    std::istringstream in(csv.substr(at));
    std::string line;
    // Two lines are dropped, the title and the column header, so that the loop starts at the first
    // row of counts.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("Total", 0) != 0) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        // A plain split at commas that knows nothing of quotes. It serves because the labels of
        // this survey, Yes, No and Unsure, hold neither.
        for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
        if (f.size() > 2) out[f[1]] = std::stod(f[2]);
    }
    return out;
}

// PSPP weights the survey it saves, and the .sav names the weight: px-import
// carries it and says so, px-freq1 weighted by it counts what PSPP counts
// (the case of weight 0 dropped), and px-export --weight marks it again, so
// PSPP weights the file it reads back the same.
TEST(AgainstPspp, AWeightedSavKeepsItsWeightThereAndBack) {
    if (!onPath("pspp")) GTEST_SKIP() << "pspp is not installed";
    TempDir d;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The weighted counts are Yes 1.5 + 2 + 0 = 3.5, No 0.25 + 3 = 3.25 and Unsure 1.25. Binary
    // floating point holds all three exactly, so they can be compared with == after a trip through
    // text. The last case, of weight 0, is the one PX-FREQ1 must report as dropped.
    d.write("make.sps",
            "DATA LIST LIST /vote wt.\nBEGIN DATA\n1 1.5\n2 0.25\n1 2\n3 1.25\n2 3\n1 0\nEND DATA.\n"
            "VALUE LABELS vote 1 'Yes' 2 'No' 3 'Unsure'.\nFORMATS wt (F8.4).\nWEIGHT BY wt.\n"
            "SAVE OUTFILE='w.sav'.\nFREQUENCIES vote.\n");
    ASSERT_TRUE(runTool({"pspp", "-O", "format=csv", "-o", "freq.csv", "make.sps"}));
    const std::map<std::string, double> want = psppCounts(d.read("freq.csv"));
    ASSERT_EQ(want.size(), 3u);
    auto r = run(d, PX_IMPORT, {"w.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The report gives the name in capitals although the .sav was written with wt, and PX-FREQ1 is
    // given it in that form below.
    EXPECT_NE(r.out.find("\nweight variable: WT (use --weight WT)\n"), std::string::npos) << r.out;
    const std::vector<Reported> vars = reportLines(r.out);
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[1].kind, "measurement");
    auto freq = testing_support::runBatch(d, PX_FREQ1, "survey\nlabels\nnVOTE\n" + vars[0].missing + "\n\n\nnx",
                                          {"--weight", "WT", "--csv", "f.csv"});
    ASSERT_EQ(freq.status, 0) << freq.err;
    EXPECT_NE(freq.out.find("Weighted by WT, 1 case dropped"), std::string::npos) << freq.out;
    const std::string csv = d.read("f.csv");
    for (const auto& [label, count] : want) {
        std::ostringstream row;
        // A stream prints 3.5 without trailing zeros, so the row looked for is ",Yes,,,count,3.5"
        // with its line end. Including the line end keeps 3.5 from matching a longer number.
        row << "," << label << ",,,count," << count << "\r\n";
        EXPECT_NE(csv.find(row.str()), std::string::npos) << label << "\n" << csv;
    }
    // No input is named, so px-export reads the survey pair that px-import left under its usual
    // names. The lower-case wt also shows that the case of the name does not matter.
    auto back = run(d, PX_EXPORT, {"--weight", "wt", "back.sav"});
    ASSERT_EQ(back.status, 0) << back.err;
    // There is no WEIGHT BY here on purpose: the weighting can come only from what back.sav itself
    // declares.
    d.write("back.sps", "GET FILE='back.sav'.\nFREQUENCIES vote.\n");
    ASSERT_TRUE(runTool({"pspp", "-O", "format=csv", "-o", "back.csv", "back.sps"}));
    const std::map<std::string, double> again = psppCounts(d.read("back.csv"));
    EXPECT_EQ(again, want);
    // Only a .sav names a weight; a name the survey lacks is refused.
    EXPECT_EQ(run(d, PX_EXPORT, {"--weight", "WT", "back.dta"}).status, 2);
    // back.sav already exists, so --force is needed for the run to fail over the unknown name and
    // not over the existing file.
    auto none = run(d, PX_EXPORT, {"--weight", "NOPE", "--force", "back.sav"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("--weight: no variable NOPE"), std::string::npos) << none.err;
}

TEST(AgainstFreq, RegressionACodeColumnWithoutLabelsShowsNoOtherVariablesLabels) {
    // MYORD holds the codes 1 to 3 and no labels; SATISF's texts follow it.
    // Without entries of its own PX-FREQ1 showed 2 and 3 with SATISF's.
    TempDir d;
    d.write("s.csv", "myord,satisf\n1,Happy\n2,Very happy\n3,Unhappy\n2,Very unhappy\n2,Happy\n");
    // The order given fixes the codes: Very unhappy is 1, Unhappy 2, Happy 3 and Very happy 4.
    // Alphabetical order would put Happy first.
    auto r = run(d, PX_IMPORT, {"s.csv", "--order", "SATISF=Very unhappy,Unhappy,Happy,Very happy"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = testing_support::runBatch(d, PX_FREQ1, "survey\nlabels\nnMYORD\n\n\nnnSATISF\n\n\nnx");
    ASSERT_EQ(out.status, 0) << out.err;
    std::vector<Frequencies> got = freqTables(out.out);
    ASSERT_EQ(got.size(), 2u) << out.out;
    // MYORD holds 1, 2, 3, 2, 2, so its counts are 1, 3 and 1. The empty labels are the point of
    // the test: a text here would be one of SATISF's.
    EXPECT_EQ(got[0].valid, (std::vector<Row>{{"", 1}, {"", 3}, {"", 1}}));
    EXPECT_EQ(got[1].valid,
              (std::vector<Row>{{"Very unhappy", 1}, {"Unhappy", 1}, {"Happy", 2}, {"Very happy", 1}}));
}

// Why a test that needs R's foreign package cannot run; empty when it can.
std::string foreignMissing() {
    if (!testing_support::rscriptAvailable()) return "Rscript is not installed";
    // Adding 0 turns R's TRUE or FALSE into 1 or 0, since runR hands back numbers.
    auto foreign = testing_support::runR("cat(requireNamespace('foreign', quietly=TRUE) + 0, '\\n')\n");
    if (!foreign || foreign->empty() || foreign->front() != 1) return "R's foreign package is not installed";
    return {};
}

// Runs an R script that ends by printing 1 when every check held.
void expectRPasses(const std::string& script, const char* what) {
    auto result = testing_support::runR(script);
    // This has to come before the result is dereferenced, as reading an empty optional is
    // undefined. It leaves only this helper, not the test that called it.
    ASSERT_TRUE(result.has_value()) << what;
    // stopifnot ends the script before its last line prints the 1, so a failed check cannot give
    // this result, and neither can any extra number.
    EXPECT_EQ(*result, std::vector<double>{1});
}

// A survey pair with a UTF-8 variable label that code page 437 holds.
void writeRSurvey(const TempDir& d) {
    // The first entry of a name is the variable's label and the following ones label its codes 1,
    // 2 and so on. AGE has only the first and is therefore a measurement. A hex escape takes in
    // every hex digit after it, so a letter from a to f right after \x82 would change the byte.
    d.write("LABELS.TXT", crlf({"\"SEX\",\"Sex\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\"",
                                "\"REGION\",\"R\x82gion\"", "\"REGION\",\"North\"", "\"REGION\",\"South\"",
                                "\"REGION\",\"East\"", "\"AGE\",\"Age in years\""}));
    // The code 99 stands twice in AGE, in cases 3 and 5, which the tests expect to be missing once
    // it is declared so.
    d.write("SURVEY.TXT", crlf({"1,2,34", "2,1,51", "1,3,99", "2,2,20.5", "1,1,99"}));
}

TEST(AgainstR, ForeignReadsTheSavAndDtaThatPxExportWrites) {
    if (std::string why = foreignMissing(); !why.empty()) GTEST_SKIP() << why;
    TempDir d;
    writeRSurvey(d);
    // All three files are written with the same options, and .dta version 115 is asked for because
    // read.dta of the foreign package does not read the formats of Stata 13 and later.
    for (const char* out : {"out.sav", "out.dta", "out.csv"}) {
        auto r = run(d, PX_EXPORT, {"--missing", "AGE=99", "--dta-version", "115", out});
        ASSERT_EQ(r.status, 0) << out << ": " << r.err;
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The .sav is read twice: without use.missings AGE keeps its 99 and the declaration can be
    // checked, with it cases 3 and 5 become NA. The .dta and .csv carry those cases as missing
    // from the start, so AGE is compared only at 1, 2 and 4. labs sorts a label table by code
    // first, so the order R returns does not matter.
    std::string script = "suppressMessages(library(foreign))\n"
                         "setwd('" + d.path() + "')\n"
                         "labs <- function(t) { t <- t[order(as.numeric(t))]; paste(names(t), as.numeric(t), collapse=',') }\n"
                         "x <- read.spss('out.sav', to.data.frame=FALSE, use.value.labels=FALSE, use.missings=FALSE)\n"
                         "stopifnot(identical(names(x), c('SEX','REGION','AGE')))\n"
                         "stopifnot(all(x$SEX == c(1,2,1,2,1)), all(x$REGION == c(2,1,3,2,1)))\n"
                         "stopifnot(all(x$AGE == c(34,51,99,20.5,99)))\n"
                         "vl <- attr(x, 'variable.labels')\n"
                         "stopifnot(vl[['SEX']] == 'Sex', vl[['REGION']] == 'R\\u00e9gion', vl[['AGE']] == 'Age in years')\n"
                         "lt <- attr(x, 'label.table')\n"
                         "stopifnot(labs(lt$SEX) == 'Male 1,Female 2', labs(lt$REGION) == 'North 1,South 2,East 3')\n"
                         "stopifnot(is.null(lt$AGE))\n"
                         "m <- attr(x, 'missings')\n"
                         "stopifnot(m$AGE$type == 'one', m$AGE$value == 99, m$SEX$type == 'one', m$SEX$value == 0)\n"
                         "s <- read.spss('out.sav', to.data.frame=TRUE, use.value.labels=FALSE)\n"
                         "stopifnot(identical(is.na(s$AGE), c(FALSE,FALSE,TRUE,FALSE,TRUE)))\n"
                         "y <- read.dta('out.dta', convert.factors=FALSE)\n"
                         "stopifnot(identical(names(y), c('SEX','REGION','AGE')))\n"
                         "stopifnot(all(y$SEX == c(1,2,1,2,1)), all(y$REGION == c(2,1,3,2,1)))\n"
                         "stopifnot(identical(is.na(y$AGE), c(FALSE,FALSE,TRUE,FALSE,TRUE)), all(y$AGE[c(1,2,4)] == c(34,51,20.5)))\n"
                         "stopifnot(identical(iconv(attr(y, 'var.labels'), 'CP1252', 'UTF-8'), c('Sex','R\\u00e9gion','Age in years')))\n"
                         "t <- attr(y, 'label.table'); v <- attr(y, 'val.labels')\n"
                         "stopifnot(labs(t[[v[1]]]) == 'Male 1,Female 2', labs(t[[v[2]]]) == 'North 1,South 2,East 3', v[3] == '')\n"
                         "z <- read.csv('out.csv')\n"
                         "stopifnot(identical(names(z), c('SEX','REGION','AGE')), all(z$REGION == c(2,1,3,2,1)))\n"
                         "stopifnot(identical(is.na(z$AGE), c(FALSE,FALSE,TRUE,FALSE,TRUE)))\n"
                         "cat(1, '\\n')\n";
    expectRPasses(script, "R refused what px-export wrote");
}

TEST(AgainstR, RegressionASavThroughASurveyAndBackShowsItsLevelsAndMissingCases) {
    // PSPP's 97 "Refused" and 99 "Don't know" become the missing code 0; the
    // .sav px-export writes of that survey must declare 0 missing, or R
    // warns of an undeclared level 0 and shows it.
    if (!onPath("pspp")) GTEST_SKIP() << "pspp is not installed";
    if (std::string why = foreignMissing(); !why.empty()) GTEST_SKIP() << why;
    TempDir d;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The eight cases hold each kind once or more: valid codes, the two declared missing, the
    // system-missing dot, and 98, which is labelled but valid and so must survive as a third
    // level.
    d.write("make.sps",
            "DATA LIST LIST /q2 (F8.0).\nBEGIN DATA\n1\n2\n97\n99\n2\n98\n.\n1\nEND DATA.\n"
            "VALUE LABELS q2 1 'Yes' 2 'No' 97 'Refused' 98 'Not asked' 99 'Don''t know'.\n"
            "MISSING VALUES q2 (97, 99).\nSAVE OUTFILE='src.sav'.\n");
    ASSERT_TRUE(runTool({"pspp", "make.sps"}));
    auto r = run(d, PX_IMPORT, {"src.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("missing code 0 stands for system-missing, 97 \"Refused\", 99 \"Don't know\""),
              std::string::npos)
        << r.out;
    r = run(d, PX_EXPORT, {"back.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    // warn=2 turns R's warning about an undeclared level into an error, which ends the script
    // before it prints 1. Cases 3, 4 and 7 must be NA in both files. The column is q2 in the
    // source and Q2 after the trip, as the survey holds names in capitals.
    std::string script = "suppressMessages(library(foreign))\n"
                         "setwd('" + d.path() + "')\n"
                         "options(warn=2)\n"
                         "a <- read.spss('src.sav', to.data.frame=TRUE)$q2\n"
                         "b <- read.spss('back.sav', to.data.frame=TRUE)$Q2\n"
                         "stopifnot(identical(is.na(a), is.na(b)))\n"
                         "stopifnot(identical(as.character(a), as.character(b)))\n"
                         "stopifnot(identical(levels(b), c('Yes','No','Not asked')))\n"
                         "cat(1, '\\n')\n";
    expectRPasses(script, "R found the levels or missing cases changed");
}

TEST(RoundTrip, AnEntrySurveyComesBackThroughASavWithEveryCodeItsOwnEntry) {
    TempDir d;
    // Written by the entry module's own writers.
    survey::LabelsLines labels;
    // Entries of one name must stand together, label first, then one text for each code. GROUP's
    // empty second text keeps C at code 3 although no case has code 2.
    for (auto [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ID", "Case number"}, {"LIKED", "Caf\x82 visit liked"}, {"LIKED", "Yes"}, {"LIKED", "No"},
             {"LIKED", "Can't say"}, {"SCORE", "Score out of 20"}, {"GROUP", "Group"}, {"GROUP", "A"},
             {"GROUP", ""}, {"GROUP", "C"}})
        labels.add(name, text);
    ASSERT_EQ(labels.write("LABELS.TXT"), 0);
    survey::RecordLines records;
    // The fields follow the order of the names above. SCORE takes a fraction, a negative number
    // and a zero, which must come back written just as they are here.
    for (const auto& r : std::vector<std::vector<std::string>>{
             {"1", "1", "12", "1"}, {"2", "3", "7.5", "3"}, {"3", "2", "-4", "1"}, {"4", "1", "0", "3"}})
        records.add(r);
    ASSERT_EQ(records.write("SURVEY.TXT"), 0);
    auto r = run(d, PX_EXPORT, {"rt.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The import writes to names of its own so that the original pair is still there to compare
    // with.
    r = run(d, PX_IMPORT, {"rt.sav", "--data", "BACK.TXT", "--labels", "BACKL.TXT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("BACK.TXT"), d.read("SURVEY.TXT"));
    // The variables that carry their labels come back byte for byte; ID's
    // codes 1 to 4, which showed LIKED's entries, get empty ones of their own.
    std::string labelsBack = d.read("LABELS.TXT");
    // The first LIKED entry marks the end of ID's run, which is a single entry. The four empty
    // entries, one for each code from 1 to 4, belong exactly there.
    std::size_t afterId = labelsBack.find("\"LIKED\"");
    labelsBack.insert(afterId, crlf({"\"ID\",\"\"", "\"ID\",\"\"", "\"ID\",\"\"", "\"ID\",\"\""}));
    EXPECT_EQ(d.read("BACKL.TXT"), labelsBack);
}

TEST(RoundTrip, RegressionDtaLabelsComeBackAsWritten) {
    // "Caf\x82" (code page 437) was written into a Latin-1 .dta as UTF-8 and
    // came back "Caf??". Stata 14's format holds UTF-8; Stata 11/12's holds
    // Windows-1252, which lacks the box character and says so.
    TempDir d;
    // Byte \x82 and byte \x90 have counterparts in Windows-1252, but \xC9 is a box-drawing
    // character in code page 437 and has none. The blank after \xC9 is needed: without it the b of
    // box would be read as part of the escape.
    d.write("LABELS.TXT", crlf({"\"LIKED\",\"Caf\x82 r\x82sidence\"", "\"LIKED\",\"Caf\x82\"", "\"LIKED\",\"\x90\"",
                                "\"BOX\",\"\xC9 box\""}));
    d.write("SURVEY.TXT", crlf({"1,1", "2,1"}));
    struct Case {
        const char* version;
        std::string bytes;  // as the file holds "r\xC3\xA9sidence"
        const char* box;    // what comes back of the box label
    } cases[] = {{"118", "r\xC3\xA9sidence", "\xC9 box"}, {"115", "r\xE9sidence", "? box"}};
    // The second round writes the same file names as the first, so both commands need --force.
    for (const Case& c : cases) {
        auto r = run(d, PX_EXPORT, {"--force", "--dta-version", c.version, "out.dta"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(d.read("out.dta").find(c.bytes), std::string::npos) << c.version;
        // The warning must appear for 115 and must not appear for 118, so both directions are
        // checked in one comparison.
        EXPECT_EQ(r.err.find("written as ?") != std::string::npos, std::string(c.version) == "115") << r.err;
        r = run(d, PX_IMPORT, {"--force", "out.dta", "--data", "B.TXT", "--labels", "BL.TXT"});
        ASSERT_EQ(r.status, 0) << r.err;
        // BOX had a label but no entry for its code 1, so the import adds an empty one, as it does
        // for ID in the test above.
        EXPECT_EQ(d.read("BL.TXT"), crlf({"\"LIKED\",\"Caf\x82 r\x82sidence\"", "\"LIKED\",\"Caf\x82\"",
                                          "\"LIKED\",\"\x90\"", std::string("\"BOX\",\"") + c.box + "\"",
                                          "\"BOX\",\"\""}))
            << c.version;
    }
    // Version 114 is refused as a fault of the command line, with status 2, even though --force is
    // given.
    EXPECT_EQ(run(d, PX_EXPORT, {"--force", "--dta-version", "114", "out.dta"}).status, 2);
}

// The variable names of a .sav or .dta file, as ReadStat reads them.
std::vector<std::string> namesIn(const std::string& path) {
    std::vector<std::string> names;
    readstat_parser_t* p = readstat_parser_init();
    // ReadStat is a C library and takes a plain function pointer, so the lambda may capture
    // nothing. The vector reaches it through the context pointer passed to the parse call, and
    // names arrive in file order.
    readstat_set_variable_handler(p, [](int, readstat_variable_t* v, const char*, void* ctx) -> int {
        static_cast<std::vector<std::string>*>(ctx)->push_back(readstat_variable_get_name(v));
        return READSTAT_HANDLER_OK;
    });
    readstat_error_t rc = path.ends_with(".dta") ? readstat_parse_dta(p, path.c_str(), &names)
                                                 : readstat_parse_sav(p, path.c_str(), &names);
    // Freed before the result is checked, so the parser is released whether or not the file could
    // be read.
    readstat_parser_free(p);
    EXPECT_EQ(rc, READSTAT_OK) << path;
    return names;
}

TEST(Export, RegressionNamesNoReaderTakesOrThatRepeatAreMadeValidAndUnique) {
    // A labels file may hold one name in two runs, an empty name, a blank,
    // a digit first or a reserved word; SPSS and Stata take none of these.
    TempDir d;
    d.write("LABELS.TXT", crlf({"\"A\",\"first\"", "\"B\",\"\"", "\"A\",\"again\"", "\"AGE GRP\",\"\"", "\"\",\"\"",
                                "\"1A\",\"\"", "\"BY\",\"\""}));
    d.write("SURVEY.TXT", crlf({"1,2,3,4,5,6,7"}));
    // The second A takes the suffix 2 and becomes A2, although it is variable 3. The nameless one
    // is numbered by its position, V5. A blank becomes an underscore, and a leading digit or a
    // reserved word gets a V in front.
    const std::vector<std::string> want = {"A", "B", "A2", "AGE_GRP", "V5", "V1A", "VBY"};
    for (const char* out : {"n.sav", "n.dta"}) {
        auto r = run(d, PX_EXPORT, {out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(namesIn(d.path() + "/" + out), want) << out;
        EXPECT_NE(r.err.find("variable 3 (A) is written as A2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("variable 5 (no name) is written as V5"), std::string::npos) << r.err;
    }
}

TEST(Export, ErrorsAndExistingFiles) {
    TempDir d;
    writeRSurvey(d);
    // Status 2 goes with faults that show in the command line alone, and status 1 with those found
    // only by looking at the files: an unknown variable, absent data or an output that exists.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* why;
    } cases[] = {
        {{"out.xls"}, 2, "must end in .sav, .dta or .csv"},
        {{}, 2, "no output file"},
        {{"--missing", "AGE", "out.sav"}, 2, "'AGE' is not NAME=CODE"},
        {{"--missing", "NOSUCH=1", "out.sav"}, 1, "no variable NOSUCH"},
        // Regression: told by the writer only, without the variable's name.
        {{"--missing", "AGE=96,AGE=97,AGE=98,AGE=99", "out.sav"}, 2, "AGE has 4 codes; a .sav file holds at most 3"},
        {{"--data", "NONE.TXT", "out.sav"}, 1, "NONE.TXT: no such file"},
        {{"SURVEY.csv", "--data", "SURVEY.csv"}, 1, "exists"},
    };
    // Must exist before the loop, since the last case names it as both output and data and expects
    // to be stopped because it exists.
    d.write("SURVEY.csv", "x\n");
    for (const Case& c : cases) {
        auto r = run(d, PX_EXPORT, c.args);
        EXPECT_EQ(r.status, c.status) << c.why;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // None of the refused runs above may leave an output file behind, not even a partial one.
    EXPECT_FALSE(d.exists("out.sav"));
    d.write("old.dta", "old");
    // Without --force an existing file is kept, and reading it back shows that it was not even
    // truncated before the refusal.
    EXPECT_EQ(run(d, PX_EXPORT, {"old.dta"}).status, 1);
    EXPECT_EQ(d.read("old.dta"), "old");
    EXPECT_EQ(run(d, PX_EXPORT, {"--force", "old.dta"}).status, 0);
    // 41 is the length of the expected opening tags. No version was asked for, so this also fixes
    // 118 as the default.
    EXPECT_EQ(d.read("old.dta").substr(0, 41), "<stata_dta><header><release>118</release>")
        << "Stata 14's format, which holds UTF-8";
    // A record without all its fields: missing values, and said so.
    d.write("SHORT.TXT", crlf({"1,2", "2,1,51"}));
    auto r = run(d, PX_EXPORT, {"--data", "SHORT.TXT", "short.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("1 record(s) lack fields"), std::string::npos) << r.err;
    // The short first record keeps its place with an empty last field, so the cases are neither
    // dropped nor shifted, and the run still ends with status 0.
    EXPECT_EQ(d.read("short.csv"), crlf({"SEX,REGION,AGE", "1,2,", "2,1,51"}));
}

}  // namespace
