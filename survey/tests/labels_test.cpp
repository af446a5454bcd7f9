// Labels lines, finding a variable by its run of entries, and value labels
// matched to values by position.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "survey/labels.h"

namespace {

using survey::LabelsList;

// Fields are found by their quotes. The first character is dropped whatever it is, the name runs
// to the next quote, and the text starts after the comma and its opening quote. A missing quote
// ends the field at the end of the line, and no form of line is an error.
TEST(SplitLabelsLine, Fields) {
    struct Case {
        const char* name;
        std::string line;
        std::string field1, field2;
    };
    const std::string long30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    // In the last case the t after \x82 is no hex digit and so ends the escape; a letter from a to
    // f in its place would be taken into it. The bytes above 127 must come through unchanged.
    const std::vector<Case> cases = {
        {"a usual entry", R"("SEX","Sex of respondent")", "SEX", "Sex of respondent"},
        {"empty text", R"("AGE","")", "AGE", ""},
        {"both empty", R"("","")", "", ""},
        {"a comma in the text", R"("A","x, y")", "A", "x, y"},
        {"fields cut to 25", "\"" + long30 + "\",\"" + long30 + "\"", long30.substr(0, 25), long30.substr(0, 25)},
        {"exactly 25 kept", "\"" + long30.substr(0, 25) + "\",\"t\"", long30.substr(0, 25), "t"},
        {"a third field ignored", R"("A","B","C")", "A", "B"},
        {"an empty line", "", "", ""},
        {"no opening quote: the first character stands for it", R"(SEX","Label")", "EX", "Label"},
        {"text without its closing quote", R"("SEX","Sex of)", "SEX", "Sex of"},
        {"name without its closing quote", R"("SEX)", "SEX", ""},
        {"a quote alone", "\"", "", ""},
        {"name only", R"("A")", "A", ""},
        {"name and comma", R"("A",)", "A", ""},
        {"opening quote of the text last", R"("A",")", "A", ""},
        {"code page 437 text", "\"T\",\"\x82t\xE9\"", "T", "\x82t\xE9"},
    };
    for (const Case& c : cases) {
        survey::LabelEntry e = survey::splitLabelsLine(c.line);
        EXPECT_EQ(e.name, c.field1) << c.name;
        EXPECT_EQ(e.text, c.field2) << c.name;
    }
}

TEST(SplitLabelsLine, NeverReadsPastTheLine) {
    // The line is a view into a longer buffer; what follows must stay unseen.
    const std::string buffer = R"("SEX","Sex of"MORE","X")";
    // Length 14 ends on the closing quote of the text, just before MORE, and the shorter lengths
    // cut the line at every place before that.
    for (std::size_t len = 0; len <= 14; ++len) {
        survey::LabelEntry e = survey::splitLabelsLine(std::string_view(buffer).substr(0, len));
        EXPECT_EQ(e.name.find("MORE"), std::string::npos) << len;
        EXPECT_EQ(e.text.find('M'), std::string::npos) << len;
        EXPECT_LE(e.name.size() + e.text.size(), len) << len;
    }
    // The text starts at index 7, so a view of twelve characters holds its indexes 7 to 11.
    EXPECT_EQ(survey::splitLabelsLine(std::string_view(buffer).substr(0, 12)).text, "Sex o");
}

// Entries are numbered from 1 in the order they are added, so the order given here fixes the
// numbers the tests expect.
LabelsList listOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    LabelsList l;
    for (const auto& [n, t] : entries) l.add({n, t});
    return l;
}

// A: variable label and two value labels; B: variable label and one value label.
LabelsList twoVariables() {
    // A has entries 1 to 3 and B entries 4 and 5, so the first entry is 1 for A and 4 for B in the
    // cases below.
    return listOf({{"A", "Var A"}, {"A", "a-one"}, {"A", "a-two"}, {"B", "Var B"}, {"B", "b-one"}});
}

// A variable is a run of equal neighbouring names, and its number counts the runs up to it. X X A
// A B A A C has the runs X, A, B, A, C, so C is variable 5 at entry 8. The second run of A takes a
// number although a search for A stops at the first.
TEST(LabelsFind, RunsGiveVariableNumberAndFirstEntry) {
    struct Case {
        std::vector<std::string> names;
        std::string wanted;
        std::optional<std::pair<int, int>> found;  // variable number, first entry
    };
    const std::vector<Case> cases = {
        {{"A", "A", "A", "B", "B"}, "A", std::pair{1, 1}},
        {{"A", "A", "A", "B", "B"}, "B", std::pair{2, 4}},
        {{"A", "A", "A", "B", "B"}, "C", std::nullopt},
        {{"A", "A", "A", "B", "B"}, "a", std::nullopt},  // exact comparison
        {{"sex", "sex"}, "SEX", std::nullopt},          // a lower-case entry is never found
        {{"SEX"}, "SEX ", std::nullopt},
        {{"SEX"}, "SE", std::nullopt},
        {{"X", "A", "B", "A"}, "A", std::pair{2, 2}},   // two runs: the first one
        {{"X", "A", "B", "A"}, "B", std::pair{3, 3}},
        {{"X", "X", "A", "A", "B", "A", "A", "C"}, "C", std::pair{5, 8}},
        {{}, "A", std::nullopt},
    };
    for (const Case& c : cases) {
        LabelsList l;
        std::string shown;
        for (const auto& n : c.names) {
            l.add({n, ""});
            shown += n + " ";
        }
        auto ref = l.find(c.wanted);
        // From here on both results are set or both are empty, so testing ref alone is enough
        // before c.found is dereferenced.
        ASSERT_EQ(ref.has_value(), c.found.has_value()) << shown << "find " << c.wanted;
        if (ref) {
            EXPECT_EQ(ref->number, c.found->first) << shown << "find " << c.wanted;
            EXPECT_EQ(ref->firstEntry, c.found->second) << shown << "find " << c.wanted;
        }
    }
}

// A name with two runs is listed twice, which keeps a name's place in the list equal to its
// variable number.
TEST(LabelsFind, VariableNamesInListOrder) {
    auto l = listOf({{"A", ""}, {"A", ""}, {"B", ""}, {"A", ""}, {"C", ""}});
    EXPECT_EQ(l.variableNames(), (std::vector<std::string>{"A", "B", "A", "C"}));
    EXPECT_TRUE(LabelsList{}.variableNames().empty());
}

// With Min of 1 or more the entry is F + v; below 1 it is F + v - Min + 1, so F 1, Min -1, v 0
// gives entry 3, a-two. The last case comes to 65537, which 16 bits would wrap to entry 1 and its
// text Var A, so the sum needs a wider type.
TEST(ValueLabel, ChosenByPositionFromTheSmallestValuePresent) {
    const LabelsList l = twoVariables();
    struct Case {
        int first, minValue, v;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, "a-one"},
        {1, 1, 2, "a-two"},
        {1, 1, 3, "Var B"},  // past A's labels: the next variable's entry
        {1, 1, 4, "b-one"},
        {1, 1, 5, ""},       // past the last entry
        {1, 2, 2, "a-two"},  // Min of 1 or more: entry F + v whatever Min is
        {1, 0, 0, "a-one"},  // Min 0: the first label goes to the smallest value
        {1, 0, 1, "a-two"},
        {1, 0, 2, "Var B"},
        {1, -1, -1, "a-one"},
        {1, -1, 0, "a-two"},
        {1, -5, 100, ""},
        {4, 1, 1, "b-one"},
        {4, 1, 2, ""},
        {4, 0, 0, "b-one"},
        {1, 1, -1, ""},      // a missing code below Min: before the first entry
        {1, 1, 32767, ""},
        {1, -32768, 32767, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.valueLabel(c.first, c.minValue, c.v), c.text)
            << "F " << c.first << " Min " << c.minValue << " v " << c.v;
}

// What the survey files' readers and writers outside the modules use: the
// value a label position stands for, and back.
TEST(ValueLabel, ThePositionOfAValueAndTheValueOfAPosition) {
    const struct {
        std::optional<int> minValue;
        int position, value;
    } cases[] = {
        {std::nullopt, 1, 1}, {std::nullopt, 3, 3},  // no value present: positions are values
        {1, 1, 1}, {2, 3, 3},                        // Min of 1 or more: position v is v's
        {0, 1, 0}, {0, 2, 1},                        // Min 0: the first label is 0's
        {-1, 1, -1}, {-1, 2, 0}, {-5, 6, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(survey::labelledValue(c.position, c.minValue), c.value) << c.position;
        if (c.minValue) {
            EXPECT_EQ(survey::labelPosition(c.value, *c.minValue), c.position) << c.value;
        }
    }
}

TEST(LabelsFind, VariablesAreTheRunsOfOneName) {
    LabelsList l;
    for (const char* name : {"A", "A", "A", "B", "A", "A"}) l.add({name, "t"});
    const std::vector<survey::LabelsRun> runs = l.variables();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].firstEntry, 1);
    EXPECT_EQ(runs[0].entries, 3);
    EXPECT_EQ(runs[1].firstEntry, 4);
    EXPECT_EQ(runs[1].entries, 1);
    EXPECT_EQ(runs[2].firstEntry, 5);
    EXPECT_EQ(runs[2].entries, 2);
    EXPECT_TRUE(LabelsList{}.variables().empty());
}

// Entry numbers run from 1 to the count. The numbers just outside, a negative one and an empty
// list all give an empty text instead of an error.
TEST(ValueLabel, EntryTextOutsideTheList) {
    const LabelsList l = twoVariables();
    EXPECT_EQ(l.text(1), "Var A");
    EXPECT_EQ(l.text(5), "b-one");
    EXPECT_EQ(l.text(0), "");
    EXPECT_EQ(l.text(6), "");
    EXPECT_EQ(l.text(-1), "");
    EXPECT_EQ(LabelsList{}.text(1), "");
}

}  // namespace
