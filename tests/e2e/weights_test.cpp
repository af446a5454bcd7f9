// --weight NAME of px-freq1, px-cross and px-stats, through the real
// binaries: whole weights give the figures of the survey with every case
// written that many times, fractional weights the figures PSPP's WEIGHT BY
// gives, and cases without a positive weight are dropped as if absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/sample_survey.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::BatchOutcome;
using testing_support::TempDir;

// The variables stand in the order of the fields in a record, which makes WT the fourth field.
// SCORE and WT have a description but no value labels.
const std::string kLabels =
    "\"SEX\",\"Sex\"\r\n\"SEX\",\"Male\"\r\n\"SEX\",\"Female\"\r\n"
    "\"VOTE\",\"Vote\"\r\n\"VOTE\",\"Yes\"\r\n\"VOTE\",\"No\"\r\n\"VOTE\",\"Unsure\"\r\n"
    "\"SCORE\",\"Score\"\r\n\"WT\",\"Case weight\"\r\n";

// The fields are text, so that a case can also carry a weight that is no number, such as "x" or
// ".".
struct Case {
    std::string sex, vote, score, weight;
};

std::string records(const std::vector<Case>& cases) {
    std::string s;
    // An empty weight drops its comma as well: the record then has three fields, not an empty
    // fourth one.
    for (const Case& c : cases)
        s += c.sex + "," + c.vote + "," + c.score + (c.weight.empty() ? "" : "," + c.weight) + "\r\n";
    return s;
}

using testing_support::runModule;

// One CSV line split into fields (quotes as the writer puts them).
std::vector<std::string> fields(const std::string& line) {
    // There is a field from the start, so an empty line gives one empty field and a trailing comma
    // gives an empty last one.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The doubled quote has to be tested before the single one, which would end the quoted
        // part. The line "a ""b"",c",d gives the two fields a "b",c and d.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') out.back() += '"', ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

// Every figure of a --csv file by everything but its value; the records
// about the weighting are left out.
std::map<std::string, double> figures(const std::string& csv) {
    std::map<std::string, double> out;
    std::size_t at = csv.find('\n') + 1;  // past the header
    while (at < csv.size()) {
        const std::size_t end = csv.find('\n', at);
        const std::vector<std::string> f = fields(csv.substr(at, end - at));
        at = end + 1;
        // The weighting records have to go, because the replicated survey is run without a weight
        // and has no such records to match them.
        if (f.size() != 7 || f[1] == "weight") continue;
        std::string key;
        // The first six fields make the key, each followed by a bar, empty ones too: frequencies
        // of VOTE, 1, Yes, two empty fields and count become "frequencies of VOTE|1|Yes|||count|".
        // A key that comes twice keeps its last value.
        for (std::size_t i = 0; i < 6; ++i) key += f[i] + "|";
        out[key] = std::stod(f[6]);
    }
    return out;
}

// SEX by VOTE (0 missing), VOTE (0 missing), and SCORE (-1 missing) with
// VOTE: the report, a group test of SCORE 0-8 against 9-15, both
// histograms, the scattergram.
std::string freqAnswers(const std::string& data) { return data + "\nlabels\nnVOTE\n0\n\n\nnx"; }
// The n before SEX and the final x are one-key answers without a newline. One character too many
// or too few shifts every later answer to the wrong question.
std::string crossAnswers(const std::string& data) { return data + "\nlabels\nnSEX\nVOTE\n0\n0\n15234    \nx"; }
std::string statsAnswers(const std::string& data) {
    return data + "\nlabels\nnSCORE\nVOTE\n-1\n0\n\n\n" + "y0\n8\nLOW\n9\n15\nHIGH\n\n" + "y0\n15\n5\n\n1\n3\n3\n\n" +
           "y\n\nx";
}

// A program with the function that builds its answers; the data file's name is left open so that
// the weighted and the replicated survey get the same dialogue.
struct Module {
    std::string program;
    std::string (*answers)(const std::string&);
};
const Module kModules[] = {{"px-freq1", freqAnswers}, {"px-cross", crossAnswers}, {"px-stats", statsAnswers}};

// Whole weights; SCORE -1 and VOTE 0 are missing codes.
const std::vector<Case> kWhole = {
    {"1", "1", "12.5", "2"}, {"1", "2", "7", "1"},  {"2", "3", "9.25", "3"}, {"2", "1", "15", "1"},
    {"1", "3", "3.5", "4"},  {"2", "2", "11", "2"}, {"1", "1", "8", "1"},    {"2", "3", "-1", "2"},
    {"1", "0", "5", "3"},    {"2", "2", "4.75", "5"},
};

// The figures of kept weighted (with dropped among them) are those of the
// survey with every kept case written as many times as its weight says.
void expectReplicatedFigures(const std::vector<Case>& kept, const std::vector<Case>& dropped) {
    // The weights in kept must be whole numbers for std::stoi, and dropped must not be longer than
    // kept, since a dropped case is written only behind a kept one.
    std::vector<Case> weighted, replicated;
    int sum = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        weighted.push_back(kept[i]);
        if (i < dropped.size()) weighted.push_back(dropped[i]);
        // For kWhole the sum is 2+1+3+1+4+2+1+2+3+5 = 24, so the replicated file has 24 records.
        // Cases with a missing code count in it like the others.
        sum += std::stoi(kept[i].weight);
        // The copies carry a weight field of 7 that no option names, so it must not change the
        // figures of the unweighted run.
        for (int k = 0; k < std::stoi(kept[i].weight); ++k)
            replicated.push_back({kept[i].sex, kept[i].vote, kept[i].score, "7"});
    }
    const std::string dropNote = "Weighted by WT, " + std::to_string(dropped.size()) + " cases dropped";
    TempDir d;
    d.write("LABELS.TXT", kLabels);
    d.write("W.TXT", records(weighted));
    d.write("R.TXT", records(replicated));
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.program);
        const BatchOutcome w = runModule(d, m.program, m.answers("w"), {"--weight", "wt", "--csv", "w.csv"});
        EXPECT_NE(w.out.find(dropNote), std::string::npos) << w.out;
        const BatchOutcome r = runModule(d, m.program, m.answers("r"), {"--csv", "r.csv"});
        EXPECT_EQ(w.status, r.status);
        EXPECT_EQ(r.out.find("Weighted by"), std::string::npos);
        const std::string wcsv = d.read("w.csv"), rcsv = d.read("r.csv");
        // The sum covers the kept cases alone: a negative weight that was added in would show
        // here.
        EXPECT_NE(wcsv.find(",weight,WT,,,sum of weights," + std::to_string(sum) + "\r\n"), std::string::npos) << wcsv;
        EXPECT_NE(wcsv.find(",weight,WT,,,cases dropped," + std::to_string(dropped.size()) + "\r\n"),
                  std::string::npos)
            << wcsv;
        const auto got = figures(wcsv), want = figures(rcsv);
        // Without a lower bound on the number of figures, two nearly empty files would agree and
        // the test would pass.
        ASSERT_GT(want.size(), 10u);
        for (const auto& [key, value] : want) {
            ASSERT_EQ(got.count(key), 1u) << key;
            // The tolerance is relative above 1 and absolute below it: 1e-9 for a percentage of
            // 0.5, 4.5e-5 for a count of 45150.
            EXPECT_NEAR(got.at(key), value, 1e-9 * std::max(1.0, std::fabs(value))) << key;
        }
        // Every wanted key was found above, so equal sizes mean that the weighted run has no
        // figure of its own besides.
        EXPECT_EQ(got.size(), want.size());
        // The runs of one directory add to an existing --csv file, as the comparison with PSPP
        // relies on, so each program has to start without the last one's figures.
        std::filesystem::remove(std::filesystem::path(d.path()) / "w.csv");
        std::filesystem::remove(std::filesystem::path(d.path()) / "r.csv");
    }
}

// The dropped cases have scores from 20 to 100, all above the highest kept score of 15, so one
// that slipped in would move the maximum as well as the counts.
TEST(Weights, WholeWeightsGiveTheReplicatedSurveysFigures) {
    // Weight 0, negative, not a number, a lone point, and no field at all.
    expectReplicatedFigures(kWhole, {
                                        {"1", "2", "100", "0"},
                                        {"2", "1", "50", "-2"},
                                        {"1", "1", "70", "x"},
                                        {"1", "3", "20", "."},
                                        {"2", "2", "60", ""},
                                    });
}

// More distinct weights than cases of like weight can share: each case then
// keeps its own, and the figures are still the replicated survey's.
TEST(Weights, ManyDistinctWeightsGiveTheReplicatedSurveysFiguresToo) {
    std::vector<Case> many;
    // Case 5 is SEX 2, VOTE 1, SCORE 5.5 with weight 5. Every fourth case has VOTE 0, the missing
    // code, and the weights 1 to 300 add up to 300 * 301 / 2 = 45150 replicated records.
    for (int i = 1; i <= 300; ++i)
        many.push_back({std::to_string(1 + i % 2), std::to_string(i % 4), std::to_string(i % 16) + ".5",
                        std::to_string(i)});
    expectReplicatedFigures(many, {{"1", "2", "100", "0"}, {"2", "3", "7", "-0.5"}});
}

// The survey file and labels file of the tests below.
struct WeightedSurvey : TempDir {
    // The files are written in the constructor, so the directory is ready for a run as soon as the
    // object exists. The names are in capitals, while the answers type them in small letters.
    explicit WeightedSurvey(const std::vector<Case>& cases) {
        write("LABELS.TXT", kLabels);
        write("W.TXT", records(cases));
    }
};

TEST(Weights, AWeightVariableNotInTheLabelsFileAsksForItAgain) {
    WeightedSurvey d({{"1", "1", "2", "1"}});
    std::string other = kLabels;
    // Only the name changes, quotes included, so ZZ still describes the fourth field of the
    // records.
    other.replace(other.find("\"WT\""), 4, "\"ZZ\"");
    d.write("OTHER.TXT", other);
    // The first labels file is refused for lack of ZZ, the answer "other" goes to the repeated
    // question, and the rest of the dialogue runs as usual.
    const BatchOutcome o = runModule(d, "px-freq1", "w\nlabels\nother\nnVOTE\n0\n\n\nnx", {"--weight", "zz"});
    EXPECT_NE(o.out.find("File LABELS.TXT has no weight variable ZZ.  Try again.."), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Weighted by ZZ, 0 cases dropped"), std::string::npos) << o.out;
    const BatchOutcome bare = runModule(d, "px-freq1", "", {"--weight"});
    EXPECT_EQ(bare.status, 2);
    // rfind with position 0 can match only at the start, so this asks that the error output begin
    // with the message, whatever follows it.
    EXPECT_EQ(bare.err.rfind("px-freq1: option '--weight' needs a value (NAME)\n", 0), 0u) << bare.err;
}

TEST(Weights, NoCaseWithAPositiveWeightIsToldAndNothingIsShown) {
    WeightedSurvey d({{"1", "1", "2", "0"}, {"2", "1", "3", "-1"}});
    const BatchOutcome o = runModule(d, "px-cross", crossAnswers("w"), {"--weight", "WT"});
    EXPECT_NE(o.out.find("No case of W.TXT has a positive weight WT.  Choose again .."), std::string::npos)
        << o.out;
    // This title comes with the table, so its absence shows that no table was printed for the
    // empty survey.
    EXPECT_EQ(o.out.find("Crosstabulation of"), std::string::npos);
}

// The analysis named on the command line is weighted as the typed one is.
TEST(Weights, TheCommandLineFormIsWeightedToo) {
    WeightedSurvey d(kWhole);
    ASSERT_EQ(runModule(d, "px-freq1", freqAnswers("w"), {"--weight", "WT", "--csv", "typed.csv"}).status, 0);
    const BatchOutcome named = runModule(d, "px-freq1", "",
                                         {"--data", "w", "--labels", "labels", "--var", "VOTE", "--weight", "WT",
                                          "--csv", "named.csv"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("Weighted by WT, 0 cases dropped"), std::string::npos) << named.out;
    // The files are compared as text, which also covers the header and the weighting records that
    // figures() leaves out.
    EXPECT_EQ(d.read("named.csv"), d.read("typed.csv"));
}

// A count with a fraction is rounded in its column, the percentages come from
// the exact counts, and --csv has them exact.
TEST(Weights, FractionalCountsAreRoundedOnTheScreenAndExactInCsv) {
    WeightedSurvey d({{"1", "1", "2", "1.5"}, {"1", "2", "3", "2.25"}, {"2", "1", "4", "0.25"}});
    const BatchOutcome o = runModule(d, "px-freq1", freqAnswers("w"), {"--weight", "WT", "--csv", "f.csv"});
    ASSERT_EQ(o.status, 0);
    // Yes weighs 1.75 (43.75 %), No 2.25 (56.25 %), of 4.
    const std::string yes = "          Yes                1          2       43.8        43.8       43.8\n";
    // Both counts, 1.75 and 2.25, show as 2, yet their percentages differ because they come from
    // the exact counts. 56.25 lies halfway between two printed values and goes up to 56.3.
    const std::string no = "          No                 2          2       56.3        56.3      100.0\n";
    EXPECT_NE(o.out.find(yes), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(no), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("                          TOTAL         4      100.0        100.0\n"), std::string::npos);
    const auto got = figures(d.read("f.csv"));
    // 1.75, 2.25 and 56.25 have exact binary forms, so plain equality is enough here.
    EXPECT_EQ(got.at("frequencies of VOTE|1|Yes|||count|"), 1.75);
    EXPECT_EQ(got.at("frequencies of VOTE|2|No|||count|"), 2.25);
    EXPECT_EQ(got.at("frequencies of VOTE|2|No|||percent|"), 56.25);
}

// px-cases copies records whole, so a sub-file keeps every case's weight.
TEST(Weights, ASubFileOfPxCasesKeepsTheWeights) {
    WeightedSurvey d(kWhole);
    const BatchOutcome cases = runModule(d, "px-cases", "w\nlabels\nnsex\n0\nn1\n1\ni\nsub.txt\nnn");
    ASSERT_EQ(cases.status, 0) << cases.out;
    std::vector<Case> men;
    // The expected sub-file is built by the same rule, SEX from 1 to 1, in the order of the
    // survey; the comparison then covers every byte, weights and line ends included.
    for (const Case& c : kWhole)
        if (c.sex == "1") men.push_back(c);
    EXPECT_EQ(d.read("SUB.TXT"), records(men));
    ASSERT_EQ(runModule(d, "px-freq1", freqAnswers("sub"), {"--weight", "WT", "--csv", "sub.csv"}).status, 0);
    // VOTE among the men: 1 weighs 2 + 1, 2 weighs 1, 3 weighs 4, 0 (missing) 3.
    const auto got = figures(d.read("sub.csv"));
    EXPECT_EQ(got.at("frequencies of VOTE|1|Yes|||count|"), 3);
    EXPECT_EQ(got.at("frequencies of VOTE|2|No|||count|"), 1);
    EXPECT_EQ(got.at("frequencies of VOTE|3|Unsure|||count|"), 4);
    EXPECT_EQ(got.at("frequencies of VOTE|0|MISSING|||count|"), 3);
    // The total includes the missing cases: 3 + 1 + 4 + 3 = 11.
    EXPECT_EQ(got.at("frequencies of VOTE|TOTAL||||count|"), 11);
}

// Fractional weights against PSPP's WEIGHT BY of the same cases.
class AgainstPspp : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without PSPP reports
        // a skipped test, not a failed one.
        if (std::system("command -v pspp >/dev/null 2>&1") != 0) GTEST_SKIP() << "pspp is not installed";
    }

    // The figure in column `column` of the line of PSPP's table that starts
    // with `lead`, and half a unit of its last printed digit.
    static std::pair<double, double> pspp(const std::string& out, const std::string& table, const std::string& lead,
                                          std::size_t column) {
        const std::size_t t = out.find("Table: " + table + "\n");
        EXPECT_NE(t, std::string::npos) << table;
        // The newline in front ties the lead to the start of a line, and the search begins at the
        // table's title because the same lead can occur in earlier tables.
        const std::size_t l = out.find("\n" + lead, t);
        EXPECT_NE(l, std::string::npos) << table << " " << lead;
        if (t == std::string::npos || l == std::string::npos) return {0, 0};
        std::string text = fields(out.substr(l + 1, out.find('\n', l + 1) - l - 1)).at(column);
        if (!text.empty() && text.back() == '%') text.pop_back();
        const std::size_t point = text.find('.');
        // The printed digits set the tolerance: "12.3%" has one decimal and gives 0.05, "17" has
        // none and gives 0.5. The 1e-12 leaves room for the rounding of the subtraction.
        const double digits = point == std::string::npos ? 0 : static_cast<double>(text.size() - point - 1);
        return {std::stod(text), 0.5 * std::pow(10, -digits) + 1e-12};
    }
};

TEST_F(AgainstPspp, FrequenciesCrosstabsAndDescriptives) {
    const std::vector<Case> cases = {
        {"1", "1", "12.5", "1.5"}, {"1", "2", "7", "0.25"}, {"2", "3", "9.25", "2.75"}, {"2", "1", "15", "1"},
        {"1", "3", "3.5", "0.5"},  {"2", "2", "11", "1.25"}, {"1", "1", "8", "3.5"},     {"2", "3", "6", "0.75"},
        {"1", "2", "5", "2"},      {"2", "2", "4.75", "1.1"}, {"2", "1", "10", "0.6"},   {"1", "3", "13", "1.9"},
        {"1", "0", "9", "0.8"},
    };
    WeightedSurvey d(cases);
    std::string syntax = "DATA LIST LIST /sex vote score wt.\nBEGIN DATA\n";
    for (const Case& c : cases) syntax += c.sex + " " + c.vote + " " + c.score + " " + c.weight + "\n";
    // Eight decimals keep the tolerance small for figures printed in a variable's format. VOTE 0
    // is declared missing to match the code that the answers give our programs.
    syntax +=
        "END DATA.\nFORMATS sex vote score wt (F16.8).\nMISSING VALUES vote (0).\nWEIGHT BY wt.\n"
        "FREQUENCIES /VARIABLES=vote.\n"
        "CROSSTABS /TABLES=sex BY vote /STATISTICS=CHISQ /CELLS=COUNT EXPECTED.\n"
        "DESCRIPTIVES /VARIABLES=score /STATISTICS=MEAN STDDEV VARIANCE MIN MAX.\n";
    d.write("w.sps", syntax);
    const std::string command = "cd '" + d.path() + "' && pspp -O format=csv -o pspp.csv w.sps >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = d.read("pspp.csv");
    // The three programs write to one file in turn, and figures() then reads the results of all of
    // them at once. Their keys do not collide, since each starts with the name of its own table.
    ASSERT_EQ(runModule(d, "px-freq1", freqAnswers("w"), {"--weight", "WT", "--csv", "ours.csv"}).status, 0);
    ASSERT_EQ(runModule(d, "px-cross", crossAnswers("w"), {"--weight", "WT", "--csv", "ours.csv"}).status, 0);
    runModule(d, "px-stats", "w\nlabels\nnSCORE\n\n-1\n\n\nn\nx", {"--weight", "WT", "--csv", "ours.csv"});
    const auto ours = figures(d.read("ours.csv"));
    auto check = [&](const std::string& key, std::pair<double, double> want) {
        // ASSERT leaves only the lambda, so one absent figure does not stop the checks after it,
        // and at() is not reached with a key that is not there.
        ASSERT_EQ(ours.count(key), 1u) << key;
        EXPECT_NEAR(ours.at(key), want.first, want.second) << key;
    };
    const std::string f = "frequencies of VOTE|";
    // PSPP names the group only in its first row, so the rows of 2 and 3 begin with an empty
    // field.
    const char* leads[] = {"Valid,1.", ",2.", ",3."};
    for (int v = 1; v <= 3; ++v) {
        const std::string row = f + std::to_string(v) + "|" + (v == 1 ? "Yes" : v == 2 ? "No" : "Unsure") + "|||";
        check(row + "count|", pspp(out, "vote", leads[v - 1], 2));
        check(row + "percent|", pspp(out, "vote", leads[v - 1], 3));
        check(row + "valid percent|", pspp(out, "vote", leads[v - 1], 4));
        check(row + "cumulative percent|", pspp(out, "vote", leads[v - 1], 5));
    }
    check(f + "0|MISSING|||count|", pspp(out, "vote", "Missing,", 2));
    check(f + "TOTAL||||count|", pspp(out, "vote", "Total,", 2));

    const std::string c = "crosstab of SEX by VOTE|";
    for (int s = 1; s <= 2; ++s) {
        const std::string lead = s == 1 ? "sex,1." : ",2.";
        // Both rows of expected counts have the same label, so the first digit of the figure tells
        // them apart: for Yes it is 9.65 * 6.6 / 17.1 = 3.72 among the men and 7.45 * 6.6 / 17.1 =
        // 2.88 among the women. Other cases or weights would need other leads.
        const std::string expectedLead = s == 1 ? ",,Expected,3" : ",,Expected,2";
        for (int v = 1; v <= 3; ++v) {
            const std::string cell = c + std::to_string(s) + "|" + (s == 1 ? "Male" : "Female") + "|" +
                                     std::to_string(v) + "|" + (v == 1 ? "Yes" : v == 2 ? "No" : "Unsure") + "|";
            // Fields count from 0 and three stand before the figures, so VOTE 1 is field 3.
            check(cell + "count|", pspp(out, "sex × vote", lead, 2 + static_cast<std::size_t>(v)));
            check(cell + "expected|", pspp(out, "sex × vote", expectedLead, 2 + static_cast<std::size_t>(v)));
        }
    }
    const std::string chi = "chi-square of SEX by VOTE|||||";
    check(chi + "chi-square|", pspp(out, "Chi-Square Tests", "Pearson Chi-Square,", 1));
    // Two rows and three columns give (2 - 1) * (3 - 1) = 2 degrees of freedom.
    check(chi + "df|", pspp(out, "Chi-Square Tests", "Pearson Chi-Square,", 2));
    check(chi + "significance|", pspp(out, "Chi-Square Tests", "Pearson Chi-Square,", 3));

    const std::string m = "measures of SCORE|||||";
    // The case with VOTE 0 has a valid SCORE, so it counts here: n is the sum of all weights,
    // 17.9, against 17.1 in the crosstab.
    check(m + "n|", pspp(out, "Descriptive Statistics", "score,", 1));
    check(m + "mean|", pspp(out, "Descriptive Statistics", "score,", 2));
    check(m + "standard deviation sample|", pspp(out, "Descriptive Statistics", "score,", 3));
    check(m + "minimum|", pspp(out, "Descriptive Statistics", "score,", 5));
    check(m + "maximum|", pspp(out, "Descriptive Statistics", "score,", 6));
    // PSPP's variance is the sample one.
    const double sd = ours.at(m + "standard deviation sample|");
    const auto variance = pspp(out, "Descriptive Statistics", "score,", 4);
    // Our file is read for the standard deviation alone, so its square stands in for the variance,
    // within the tolerance of PSPP's printed variance.
    EXPECT_NEAR(sd * sd, variance.first, variance.second);
}

}  // namespace
