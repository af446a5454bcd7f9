// The outputs of px-import and px-export under the rules of every output: a
// refusal by the name rule is told as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "interchange/tests/run.h"
#include "tests/support/testdir.h"

namespace {

using interchange_tests::run;
using testing_support::TempDir;

// The files a user sees (the hidden locks of the sets left out).
std::set<std::string> filesIn(const TempDir& d) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(d.path()))
        if (e.path().filename().string()[0] != '.') names.insert(e.path().filename().string());
    return names;
}

const std::string kSource = "q1,age\r\n1,34\r\n2,51\r\n";

// Regression: an output named in another case than an existing file was
// refused with "permission denied (or the file is read-only)", although the
// cause was the name rule.
TEST(OutputRules, RegressionANameRuleRefusalWasToldAsPermissionDenied) {
    const struct {
        const char* what;
        const char* program;
        std::vector<std::string> args;
        std::set<std::string> before;  // besides the source
        std::string message;
    } cases[] = {
        {"import beside an upper-case file", PX_IMPORT, {"f.csv", "--data", "survey.txt"}, {"SURVEY.TXT"},
         "px-import: survey.txt: the name of SURVEY.TXT in another case; use that name; nothing written\n"},
        {"import onto one of two twins", PX_IMPORT, {"f.csv", "--force", "--data", "survey.txt"},
         {"SURVEY.TXT", "survey.txt"},
         "px-import: survey.txt: ambiguous: SURVEY.TXT differs only by case; nothing written\n"},
        {"export beside an upper-case file", PX_EXPORT, {"out.csv"}, {"SURVEY.TXT", "LABELS.TXT", "OUT.CSV"},
         "px-export: out.csv: the name of OUT.CSV in another case; use that name; nothing written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        d.write("f.csv", kSource);
        for (const std::string& name : c.before) d.write(name, name == "LABELS.TXT" ? "\"Q1\",\"\"\r\n" : "1\r\n");
        const auto r = run(d, c.program, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        std::set<std::string> after = c.before;
        after.insert({"f.csv", "answers.in", "transcript.out", "stderr.out"});
        EXPECT_EQ(filesIn(d), after);
        for (const std::string& name : c.before)
            EXPECT_EQ(d.read(name), name == "LABELS.TXT" ? "\"Q1\",\"\"\r\n" : "1\r\n") << name;
    }
}

}  // namespace
