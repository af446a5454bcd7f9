// The mapping rules as tables: names, labels, kinds and codes, missing
// codes, dates, and the split into pairs.

#include <gtest/gtest.h>

#include <cmath>

#include "interchange/formats.h"
#include "interchange/mapping.h"

namespace {

using namespace interchange;

// Names are upper-cased, made valid and cut to ten characters, so "income_2019" loses its last
// digit. A clash is settled within the same ten characters: "abcdefghijl" is cut to ABCDEFGHIJ,
// which is taken, and its last letter gives way to a 2. An é takes two bytes in UTF-8 but gives
// one underscore, and an empty name becomes V and its position counted from 1.
TEST(SurveyNames, ValidUpperCaseAndUniqueOnceCut) {
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"income_2019", "INCOME_2020"}, {"INCOME_201", "INCOME_202"}},
        {{"q1", "Q12", "q1"}, {"Q1", "Q12", "Q13"}},  // a clash skips names already taken
        {{"a b-c", "été", "", "x.y"}, {"A_B_C", "_T_", "V3", "X_Y"}},
        {{"abcdefghijk", "abcdefghijl", "abcdefghij"}, {"ABCDEFGHIJ", "ABCDEFGHI2", "ABCDEFGHI3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(surveyNames(c.in), c.out);
}

// The limit counts characters, not UTF-8 bytes: the Zürich text is 20 bytes but 15 characters and
// passes a limit of 16 uncut. Double quotes become single ones, tabs and newlines become spaces,
// and a character code page 437 lacks becomes a question mark. In the expected text the literal is
// split after \x81, since the d would otherwise be read as another hex digit.
TEST(LabelText, CodePage437CutAndSafe) {
    struct Case {
        std::string in;
        std::size_t limit;
        std::string out;
        // True only when text was dropped at the limit; a replaced character alone does not set
        // it.
        bool cut;
    } cases[] = {
        {"Süd", 16, "S\x81" "d", false},
        {"Zürich “quoted”", 16, "Z\x81rich ?quoted?", false},
        {"say \"no\"", 16, "say 'no'", false},
        {"tab\there\nnew", 25, "tab here new", false},
        {"Very bad and worse than anything", 16, "Very bad and wor", true},
        {"Satisfaction with the local council", 25, "Satisfaction with the loc", true},
    };
    for (const Case& c : cases) {
        LabelText t = labelText(c.in, c.limit);
        EXPECT_EQ(t.cp437, c.out) << c.in;
        EXPECT_EQ(t.cut, c.cut) << c.in;
    }
}

// Builds a numeric variable for the planning tests. A missing range is a low and a high end, so
// {{9, 9}} is one code and {{97, 99}} a span. Format and label are not parameters; a test that
// needs them sets them on the result.
SourceVariable numeric(std::vector<double> values, std::map<double, std::string> labels = {},
                       std::vector<MissingRange> missing = {}) {
    SourceVariable v;
    v.name = "V";
    v.values = std::move(values);
    v.valueLabels = std::move(labels);
    v.missing = std::move(missing);
    return v;
}

// The value of a case with no answer at all, as against user-missing codes, which are ordinary
// numbers marked by a range.
const double NA = kSystemMissing;

// Each row checks a whole plan: the kind, the label entries, the missing code and the fields then
// written with it. In the 97-99 row the labelled codes 1, 2, 97, 98, 99 take the places 1 to 5 in
// ascending order, so 97 is written as 3 and 99 as 5, while 98 keeps place 4 though no case holds
// it.
TEST(PlanVariable, KindsCodesAndMissingCodes) {
    struct Case {
        const char* what;
        SourceVariable v;
        Kind kind;
        // Entry i, counted from 0, is the label of the written code i + 1 in the coded and recoded
        // rows, so a gap must keep an entry or the later labels would move to the wrong code.
        std::vector<std::string> valueLabels;
        // The code written for missing cases must not be a value that some case holds: 0 is taken
        // if it is free, then -9, then -99, as the row holding 0 and -9 shows.
        std::string missing;
        std::vector<std::string> fields;
    } cases[] = {
        {"codes 1..20 are kept; a gap gets an empty label; missing cases take 0",
         numeric({1, 3, NA, 3}, {{1, "one"}, {3, "three"}}), Kind::Coded, {"one", "", "three"}, "0",
         {"1", "3", "0", "3"}},
        {"an unlabelled code present gets its place too", numeric({1, 4}, {{1, "one"}}), Kind::Coded,
         {"one", "", "", ""}, "0", {"1", "4"}},
        {"97-99 above the kept codes: recoded in order", numeric({1, 97, 2, 99}, {{1, "a"}, {2, "b"}, {97, "ref"}, {98, "dk"}, {99, "na"}}),
         Kind::Recoded, {"a", "b", "ref", "dk", "na"}, "0", {"1", "3", "2", "5"}},
        {"codes below 1 beside labels are recoded", numeric({0, 1, -1}, {{0, "no"}, {1, "yes"}}), Kind::Recoded,
         {"", "no", "yes"}, "0", {"2", "3", "1"}},
        {"user-missing codes leave the codes and their labels",
         numeric({1, 2, 9, 9}, {{1, "a"}, {2, "b"}, {9, "no answer"}}, {{9, 9}}), Kind::Coded, {"a", "b"}, "0",
         {"1", "2", "0", "0"}},
        {"a missing range", numeric({1, 2, 97, 99}, {{1, "a"}, {2, "b"}}, {{97, 99}}), Kind::Coded, {"a", "b"}, "0",
         {"1", "2", "0", "0"}},
        {"non-integer codes are recoded", numeric({1.5, 2}, {{1.5, "half"}}), Kind::Recoded, {"half", ""}, "0",
         {"1", "2"}},
        {"no value labels: a measurement kept as reals, missing 0 when no case holds 0",
         numeric({2.5, NA, 1e-7, 30000000}), Kind::Measurement, {}, "0", {"2.5", "0", "1e-07", "30000000"}},
        {"a measurement holding 0 and -9 takes -99", numeric({0, -9, NA}), Kind::Measurement, {}, "-99",
         {"0", "-9", "-99"}},
        {"labels only on missing values: still a measurement", numeric({34, 99}, {{99, "refused"}}, {{99, 99}}),
         Kind::Measurement, {}, "0", {"34", "0"}},
    };
    for (Case& c : cases) {
        VariablePlan p = planVariable(c.v, SourceKind::Spss);
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.valueLabels, c.valueLabels) << c.what;
        EXPECT_EQ(p.missingCode, c.missing) << c.what;
        std::vector<std::string> fields;
        for (std::size_t r = 0; r < c.v.values.size(); ++r) {
            // appendField adds to the end of the string and writes no separator, so a fresh string
            // for each case keeps the fields apart.
            std::string f;
            appendField(f, p, c.v, r);
            fields.push_back(f);
        }
        EXPECT_EQ(fields, c.fields) << c.what;
    }
}

// Strings are held as a list of distinct texts and an index into it per case. The codes follow the
// order of the texts, not of their labels: East comes before North although its label Ost would
// sort after it.
TEST(PlanVariable, StringsRecodedInByteOrderWithTheirLabels) {
    SourceVariable v;
    v.isString = true;
    v.texts = {"South", "North", "", "West", "n/a"};
    v.textIndex = {0, 1, 2, 0, 3, 4};
    // Labels are keyed by the source text. East is in no case, yet it takes code 1 and so moves
    // the others up by one.
    v.stringLabels = {{"South", "Süd"}, {"East", "Ost"}};
    v.missingStrings = {"n/a"};
    VariablePlan p = planVariable(v, SourceKind::Spss);
    EXPECT_EQ(p.kind, Kind::RecodedString);
    // East is labelled though no case holds it; blank and n/a are missing.
    EXPECT_EQ(p.valueLabels, (std::vector<std::string>{"Ost", "North", "S\x81" "d", "West"}));
    std::string fields;
    for (std::size_t r = 0; r < v.textIndex.size(); ++r) {
        appendField(fields, p, v, r);
        fields += ' ';
    }
    // Traced through the index: South is 3, North 2, the blank 0, South 3 again, West 4 and n/a 0.
    EXPECT_EQ(fields, "3 2 0 3 4 0 ");
    // The report quotes the source texts rather than the labels, and its note on the missing code
    // names n/a but not the blank.
    EXPECT_EQ(p.changes, (std::vector<std::string>{"codes \"East\"=1 \"North\"=2 \"South\"=3 \"West\"=4",
                                                   "missing code 0 stands for \"n/a\""}));
}

TEST(PlanVariable, RegressionMoreCodesThanTheModulesCountAreSaid) {
    // 25 towns become codes 1..25; PX-FREQ1 and PX-CROSS refuse codes above
    // 20, and the report says so before the modules' range message does.
    SourceVariable towns;
    towns.isString = true;
    for (int i = 0; i < 25; ++i) {
        // Starting at 100 gives the names equal length, so their sorted order is the order in
        // which they are added.
        towns.texts.push_back("town" + std::to_string(100 + i));
        towns.textIndex.push_back(static_cast<std::uint32_t>(i));
    }
    // The highest code here is exactly 20, the last one the modules take, so this plan must not
    // carry the note.
    SourceVariable coded = numeric({1, 20}, {{1, "a"}, {20, "b"}});
    const std::string note = "25 codes: PX-FREQ1 and PX-CROSS take codes up to 20 only";
    VariablePlan p = planVariable(towns, SourceKind::Csv);
    EXPECT_EQ(p.kind, Kind::RecodedString);
    EXPECT_EQ(p.changes.back(), note);
    for (const std::string& c : planVariable(coded, SourceKind::Spss).changes)
        EXPECT_EQ(c.find("PX-FREQ1"), std::string::npos) << c;
}

// A variable uses one entry for itself and one for each value label, so 300 texts would need 301
// entries where a pair holds 300. Texts cannot be written as numbers and the variable is left out;
// a numeric variable can still keep its values, without label entries.
TEST(PlanVariable, WhatNeedsMoreThanAPairOfEntriesIsLeftOutOrKeptAsMeasurement) {
    SourceVariable text;
    text.isString = true;
    for (int i = 0; i < 300; ++i) {
        text.texts.push_back("t" + std::to_string(i));
        text.textIndex.push_back(static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(planVariable(text, SourceKind::Csv).kind, Kind::LeftOut);
    SourceVariable many = numeric({}, {{1, "one"}});
    for (int i = 0; i < 300; ++i) many.values.push_back(i + 1);
    VariablePlan p = planVariable(many, SourceKind::Spss);
    EXPECT_EQ(p.kind, Kind::Measurement);
    EXPECT_TRUE(p.valueLabels.empty());
}

// The unit and the starting day depend on source and format. Stata and SAS count from 1 January
// 1960, in days for dates; date-times are seconds in SAS and milliseconds in Stata's %tc. SPSS
// counts seconds from 14 October 1582, for dates too. So 21915 days from 1960, which are 60 years
// of 365 days and 15 leap days, give 20200101.
TEST(Dates, BecomeNumbersTheReportNames) {
    struct Case {
        SourceKind source;
        const char* format;
        double value;
        TimeKind kind;
        // A date-time becomes a number of fourteen digits, which a double still holds exactly, so
        // comparing with equality is sound here.
        double out;
    } cases[] = {
        {SourceKind::Stata, "%td", 21915, TimeKind::Date, 20200101},
        {SourceKind::Stata, "%tdDD/NN/CCYY", -1, TimeKind::Date, 19591231},
        {SourceKind::Stata, "%tc", 1930453567000.0, TimeKind::DateTime, 20210304050607.0},
        {SourceKind::Sas, "DATE9", 14609, TimeKind::Date, 19991231},
        {SourceKind::Sas, "DATETIME20", 1930453567, TimeKind::DateTime, 20210304050607.0},
        {SourceKind::Spss, "DATE11", 13797216000.0, TimeKind::Date, 20200101},
        {SourceKind::Spss, "ADATE10", 0, TimeKind::Date, 15821014},
        {SourceKind::Spss, "DATETIME20", 13834213567.0, TimeKind::DateTime, 20210304050607.0},
        {SourceKind::Spss, "TIME8", 3723, TimeKind::Time, 3723},
        // Regression: a Stata clock shown as a time of day is seconds, as from .sav.
        {SourceKind::Stata, "%tcHH:MM:SS", 36610000, TimeKind::Time, 36610},
        {SourceKind::Stata, "%tchh:MM am", 36610000, TimeKind::Time, 36610},
        {SourceKind::Stata, "%tcDD mon CCYY HH:MM", 1930453567000.0, TimeKind::DateTime, 20210304050607.0},
        {SourceKind::Spss, "F8.2", 5, TimeKind::None, 5},
        {SourceKind::Csv, "DATE11", 5, TimeKind::None, 5},
    };
    for (const Case& c : cases) {
        TimeKind k = timeKind(c.format, c.source);
        EXPECT_EQ(k, c.kind) << c.format;
        // The kind alone does not settle the unit, so format and source are passed as well:
        // 36610000 under a Stata clock format is milliseconds and gives 36610, while 3723 under
        // the SPSS TIME8 is seconds already. With kind None the value comes back unchanged.
        EXPECT_EQ(timeValue(c.value, k, c.format, c.source), c.out) << c.format;
    }
    // A missing date stays not-a-number here; the missing code is put in its place only when the
    // field is written, as the 0 in the second field below shows.
    EXPECT_TRUE(std::isnan(timeValue(NA, TimeKind::Date, "%td", SourceKind::Stata)));
    // The fields written, by the source's epoch.
    SourceVariable v = numeric({21915, NA});
    v.format = "%td";
    VariablePlan p = planVariable(v, SourceKind::Stata);
    EXPECT_EQ(p.kind, Kind::Date);
    std::string f;
    appendField(f, p, v, 0);
    f += ' ';
    appendField(f, p, v, 1);
    EXPECT_EQ(f, "20200101 0");
    EXPECT_EQ(p.changes.front(), "date as YYYYMMDD (format %td)");
    SourceVariable spss = numeric({13834213567.0});
    spss.format = "DATETIME20";
    p = planVariable(spss, SourceKind::Spss);
    // Needed because appendField would otherwise add to the two fields left from the Stata
    // variable.
    f.clear();
    appendField(f, p, spss, 0);
    // All fourteen digits must be written out; an exponent form would lose the time of day.
    EXPECT_EQ(f, "20210304050607");
}

// The fields of a numeric variable, one per case. It counts the cases by values, so a string
// variable, whose cases are in textIndex, would give an empty list.
std::vector<std::string> fieldsOf(const VariablePlan& p, const SourceVariable& v) {
    std::vector<std::string> fields;
    for (std::size_t r = 0; r < v.values.size(); ++r) {
        std::string f;
        appendField(f, p, v, r);
        fields.push_back(f);
    }
    return fields;
}

// Looks for the text anywhere within a change, so a test can check part of a report line without
// fixing its wording or its place in the list.
bool hasChange(const VariablePlan& p, const std::string& text) {
    for (const std::string& c : p.changes)
        if (c.find(text) != std::string::npos) return true;
    return false;
}

TEST(PlanVariable, RegressionEveryCountableCodeShowsItsOwnEntryNeverTheNextVariables) {
    // By the positional rule code v shows entry F + v (or F + v - Min + 1
    // when Min <= 0): a variable must hold an entry for every code it may
    // show, or the next variable's entries answer for it.
    struct Case {
        const char* what;
        SourceVariable v;
        // The number of entries is what matters. For 0 to 2 with a missing case, 0 is held, so the
        // missing code is -9 and the codes run from -9 to 2: 2 + 9 + 1 = 12 entries. Without
        // missing cases -2 to 1 needs only 4.
        std::vector<std::string> valueLabels;
    } cases[] = {
        {"1, 2, 3 without labels", numeric({1, 2, 3, NA}), {"", "", ""}},
        {"0 to 2: the missing code -9 may be left in by the default answer", numeric({0, 2, NA}),
         std::vector<std::string>(12, "")},
        {"-2 to 1 without missing cases", numeric({-2, 1}), {"", "", "", ""}},
        {"a label outside the codes: the codes keep their place", numeric({1, 2, 3, 4, 5, 6}, {{99, "top"}}),
         {"", "", "", "", "", ""}},
        {"more codes than PX-FREQ1 counts: no entries", numeric({1, 25}), {}},
        {"fractions are no codes", numeric({1, 1.5}), {}},
    };
    for (const Case& c : cases) {
        VariablePlan p = planVariable(c.v, SourceKind::Csv);
        EXPECT_EQ(p.kind, Kind::Measurement) << c.what;
        EXPECT_EQ(p.valueLabels, c.valueLabels) << c.what;
        EXPECT_EQ(fieldsOf(p, c.v).front(), numberText(c.v.values.front())) << c.what << ": values are kept";
    }
}

TEST(PlanVariable, RegressionAFewLabelsKeepAMeasurementsValues) {
    // AGE 18..89 with one label: recoded to ranks its mean would be that of
    // 1..72. It keeps its ages, and the report names the label it loses.
    SourceVariable age = numeric({}, {{89, "89 or older"}});
    for (int a = 18; a <= 89; ++a) age.values.push_back(a);
    VariablePlan p = planVariable(age, SourceKind::Spss);
    EXPECT_EQ(p.kind, Kind::Measurement);
    EXPECT_EQ(fieldsOf(p, age).front(), "18");
    EXPECT_EQ(fieldsOf(p, age).back(), "89");
    EXPECT_TRUE(p.valueLabels.empty());
    // The count takes in the 72 ages from 18 to 89, of which only 89 has a label.
    EXPECT_TRUE(hasChange(p, "value label(s) left out (a measurement: 1 of its 72 values labelled): 89 \"89 or older\""))
        << p.changes.front();
    // Few whole codes keep the labels that cannot move.
    SourceVariable few = numeric({1, 2, 3, 4, 5}, {{5, "five"}, {98, "dk"}});
    p = planVariable(few, SourceKind::Spss);
    EXPECT_EQ(p.kind, Kind::Measurement);
    // Label 5 can stay because its code is within the five kept entries. Label 98 would need
    // entries up to 98 or a new code, so it is left out and reported.
    EXPECT_EQ(p.valueLabels, (std::vector<std::string>{"", "", "", "", "five"}));
    // The 6 values are the five held by cases and the labelled 98, which no case holds.
    EXPECT_TRUE(hasChange(p, "left out (a measurement: 2 of its 6 values labelled): 98 \"dk\""));
}

TEST(PlanVariable, RegressionTheReportNamesWhatBecameTheMissingCode) {
    // PSPP's 97 "Refused" and 99 "Don't know" both become 0.
    SourceVariable q = numeric({1, 2, 97, 99, NA}, {{1, "Yes"}, {2, "No"}, {97, "Refused"}, {99, "Don't know"}},
                               {{97, 97}, {99, 99}});
    VariablePlan p = planVariable(q, SourceKind::Spss);
    EXPECT_EQ(p.kind, Kind::Coded);
    // System-missing is named first, then the user-missing codes in ascending order, with their
    // labels where they have one.
    EXPECT_TRUE(hasChange(p, "missing code 0 stands for system-missing, 97 \"Refused\", 99 \"Don't know\""));
    // A range names the codes the cases hold; system-missing alone is no news.
    p = planVariable(numeric({1, 98, 96}, {{1, "a"}}, {{96, 99}}), SourceKind::Spss);
    // The codes are sorted although the cases hold 98 before 96, and 97 and 99 are not named
    // because no case holds them.
    EXPECT_TRUE(hasChange(p, "missing code 0 stands for 96, 98"));
    p = planVariable(numeric({1, NA}, {{1, "a"}}), SourceKind::Spss);
    EXPECT_FALSE(hasChange(p, "stands for"));
}

TEST(PlanVariable, RegressionTheReportSaysWhatBecameAQuestionMark) {
    SourceVariable v = numeric({1, 2}, {{1, "\u0c24\u0c46\u0c32\u0c41\u0c17\u0c41"}, {2, "why?"}});
    v.label = "Telugu \u0c24\u0c46 label";
    VariablePlan p = planVariable(v, SourceKind::Spss);
    // One question mark stands for one character, not for one byte: the six Telugu characters take
    // three bytes each in UTF-8.
    EXPECT_EQ(p.valueLabels[0], "??????");
    EXPECT_TRUE(hasChange(p, "2 character(s) of the label shown as ? (\u0c24\u0c46)"));
    EXPECT_TRUE(hasChange(p, "6 character(s) of the value labels shown as ?")) << "a ? of the source's own is no loss";
    // With a limit of 2 only the first é and the euro sign are kept. Code page 437 has é as byte
    // 82 in hex but no euro sign, so one character counts as lost.
    LabelText t = labelText("\u00e9\u20ac\u00e9 cut here", 2);
    EXPECT_EQ(t.cp437, "\x82?");
    EXPECT_TRUE(t.cut);
    EXPECT_EQ(t.lost, 1);
}

TEST(PlanVariable, RegressionTextsInNumericOrderOrInTheOrderStated) {
    // Numbers first by value, digit runs as numbers (T2 before T10), the
    // rest in byte order; a stated order comes first, texts no case holds
    // included.
    SourceVariable v;
    v.isString = true;
    v.texts = {"T10", "T2", "T1", "10", "9", "-3", "2.5", "b"};
    for (std::uint32_t i = 0; i < v.texts.size(); ++i) v.textIndex.push_back(i);
    VariablePlan p = planVariable(v, SourceKind::Csv);
    // Plain byte order would put "10" before "9" and "T10" before "T2", and the codes would then
    // not rise with the values.
    EXPECT_EQ(p.valueLabels, (std::vector<std::string>{"-3", "2.5", "9", "10", "T1", "T2", "T10", "b"}));
    v.texts = {"Happy", "Very happy", "Unhappy", "Very unhappy"};
    // The index must be replaced together with the texts: the old one ran up to 7, beyond the four
    // texts now in the list.
    v.textIndex = {0, 1, 2, 3};
    v.order = {"Very unhappy", "Unhappy", "Happy", "Very happy", "Ecstatic"};
    p = planVariable(v, SourceKind::Csv);
    EXPECT_EQ(p.valueLabels, (std::vector<std::string>{"Very unhappy", "Unhappy", "Happy", "Very happy", "Ecstatic"}));
    std::string f;
    for (std::size_t r = 0; r < 4; ++r) appendField(f, p, v, r);
    // The stated order gives Happy 3, Very happy 4, Unhappy 2 and Very unhappy 1; Ecstatic takes
    // code 5, which no case uses.
    EXPECT_EQ(f, "3421");
}

// The whole text must be a decimal number, so "1 2" and "1e" fail. Infinity, not-a-number and
// hexadecimal are refused although the C library's strtod reads them, and so is 1e999, which is
// too large for a double.
TEST(FiniteDecimal, OnlyFiniteDecimalNumbers) {
    struct Case {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"12", true, 12},     {"-0.5", true, -0.5}, {"+3", true, 3},   {".5", true, 0.5},  {"5.", true, 5},
        {"1e+05", true, 1e5}, {"2E-3", true, 2e-3}, {"inf", false, 0}, {"-Infinity", false, 0},
        {"nan", false, 0},    {"NaN", false, 0},    {"0x1A", false, 0}, {"1e999", false, 0}, {"1e", false, 0},
        {".", false, 0},      {"-", false, 0},      {"1 2", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(finiteDecimal(c.text, v), c.number) << c.text;
        // The value is looked at only on success; what a refused text leaves in v is not part of
        // the rule.
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Regression: the most negative 64-bit count of seconds was negated (UBSan),
// and a far-off value came out as a 22-digit "date".
TEST(Dates, RegressionValuesBeyondAnyCalendarAreMissingNotOverflowed) {
    // The first value is the lowest 64-bit integer, and 9.3e18 is just above the highest. 1e17
    // would fit, but as seconds it is some three billion years, so the limit is one of the
    // calendar and not only of the integer type.
    for (double v : {-9.2233720368547758e18, 9.3e18, -1e300, 1e300, 1e17})
        for (SourceKind source : {SourceKind::Spss, SourceKind::Sas})
            EXPECT_TRUE(std::isnan(timeValue(v, TimeKind::DateTime, "DATETIME20", source))) << v;
    // Stata's clock is in milliseconds, so a value a thousand times larger reaches the same limit
    // after division.
    EXPECT_TRUE(std::isnan(timeValue(-9.2233720368547758e21, TimeKind::DateTime, "%tc", SourceKind::Stata)));
    // Far but still a calendar: the year 3,000,000 BC and after; one second
    // before the epoch is the last of its day.
    EXPECT_EQ(timeValue(-1, TimeKind::DateTime, "DATETIME20", SourceKind::Sas), 19591231235959.0);
    // This is about 2.85 million years before 1960. The bound is loose, but it does show that a
    // number came back, since a comparison with not-a-number is false.
    EXPECT_LT(timeValue(-9e13, TimeKind::DateTime, "DATETIME20", SourceKind::Sas), -2e13);
}

// A plan with only what the placing needs: the width of its field, without the comma, and its
// number of value labels. It takes one entry more than it has labels.
VariablePlan sized(std::size_t width, std::size_t valueLabels) {
    VariablePlan p;
    p.kind = Kind::Coded;
    p.width = width;
    p.valueLabels.assign(valueLabels, "x");
    return p;
}

TEST(PlaceVariables, PairsKeepTo300EntriesAnd255Characters) {
    // 60 variables of 5 entries: 300 entries fill the first pair exactly.
    std::vector<VariablePlan> plans(61, sized(1, 4));
    // The return value is the number of pairs; the pair and the field of each variable are written
    // into the plans, both counted from 1, and the field starts again in a new pair.
    EXPECT_EQ(placeVariables(plans), 2);
    EXPECT_EQ(plans[59].pair, 1);
    EXPECT_EQ(plans[59].field, 60);
    EXPECT_EQ(plans[60].pair, 2);
    EXPECT_EQ(plans[60].field, 1);
    // Fields of 24 characters: ten make 249 characters with their commas, an
    // eleventh would make 274.
    std::vector<VariablePlan> wide(11, sized(24, 0));
    // A variable left out takes neither a field nor any width, so ten of the eleven remain and fit
    // one record.
    wide[5].kind = Kind::LeftOut;
    EXPECT_EQ(placeVariables(wide), 1);
    EXPECT_EQ(wide[10].field, 10);
    // Now eleven fields are to be placed: 11 times 24 and 10 commas make 274 characters, over the
    // 255 of a record. Placing the same plans again works the positions out afresh.
    wide.push_back(sized(24, 0));
    EXPECT_EQ(placeVariables(wide), 2);
    EXPECT_EQ(wide[11].pair, 2);
}

TEST(PairFileName, NumberBeforeTheExtension) {
    EXPECT_EQ(pairFileName("SURVEY.TXT", 2), "SURVEY2.TXT");
    EXPECT_EQ(pairFileName("out/data", 1), "out/data1");
    // Only a dot in the last part of the path starts an extension; the one in the folder name must
    // not draw the number to it.
    EXPECT_EQ(pairFileName("a.b/data", 3), "a.b/data3");
}

// The content decides between the plain and the compressed SPSS format, whatever the extension
// says of the two. Otherwise extension and content must agree, so $FL2 under .dta or .csv is
// Unknown, while a name without an extension goes by content alone.
TEST(Formats, ByExtensionAndContent) {
    std::string why;
    struct Case {
        const char* path;
        // A string and not a char pointer, because some heads hold zero bytes; those rows give the
        // length, or the text would end at the first zero.
        std::string head;
        Format out;
    } cases[] = {
        {"a.sav", "$FL2@(#)", Format::Sav},
        {"a.SAV", "$FL3@(#)", Format::Zsav},
        {"a.zsav", "$FL2", Format::Sav},
        {"a.dta", "<stata_dta><header>", Format::Dta},
        {"a.dta", std::string("\x72\x02\x01\x00", 4), Format::Dta},
        {"a.xpt", "HEADER RECORD*******LIBRARY", Format::Xpt},
        {"a.csv", "x,y\n1,2\n", Format::Csv},
        {"noext", "$FL2", Format::Sav},
        {"a.sav", "x,y\n", Format::Unknown},
        {"a.dta", "$FL2", Format::Unknown},
        {"a.csv", "$FL2", Format::Unknown},
        {"a.sav", "", Format::Unknown},
        {"a.doc", "hello", Format::Unknown},
        {"a.sav", std::string("\x1c\0\0\0\0\0\0\0ENCRYPTEDSAV", 20), Format::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(sourceFormat(c.path, c.head, why), c.out) << c.path << " " << c.head;
    // Asked again by itself so that the reason checked next belongs to this head, whatever row the
    // table ends with.
    sourceFormat("a.sav", std::string("\x1c\0\0\0\0\0\0\0ENCRYPTEDSAV", 20), why);
    EXPECT_NE(why.find("encrypted"), std::string::npos);
}

}  // namespace
