// The real px-freq1 binary with its answers on standard input and its
// transcript on standard output, both plain files.

#include <gtest/gtest.h>

#include <string>

#include "freq/tests/fixture.h"
#include "tests/support/batch_run.h"

namespace {

using namespace dialogue;
using testing_support::TempDir;

using Outcome = testing_support::BatchOutcome;

Outcome runFreq1(const TempDir& d, const std::string& answers) {
    return testing_support::runBatch(d, PX_FREQ1, answers);
}

// Well-formed UTF-8: no stray continuation bytes, no truncated or overlong
// sequences, no surrogates.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return false;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

// The rules every transcript keeps; returns the number of screens.
int checkTranscript(const std::string& t) {
    EXPECT_TRUE(validUtf8(t));
    EXPECT_EQ(t.find('\x1b'), std::string::npos) << "an escape byte in the transcript";
    EXPECT_GE(t.size(), 2u);
    EXPECT_EQ(t.substr(t.size() - 2), "\f\n") << "the last screen is not closed";
    int screens = 0;
    for (const std::string& l : lines(t)) {
        EXPECT_TRUE(l.empty() || l.back() != ' ') << "trailing blank in [" << l << "]";
        EXPECT_EQ(l.find('\r'), std::string::npos);
        if (l.find('\f') != std::string::npos) {
            EXPECT_EQ(l, "\f") << "a form feed not alone on its line";
            ++screens;
        }
    }
    return screens;
}

void writeSurvey(const TempDir& d) {
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
}

TEST(ScriptedUse, WholeSessionEndsWithStatusZero) {
    TempDir d;
    writeSurvey(d);
    // Line answers end in CR LF, as an answers file from the old machine would;
    // ESC leaves the first variable question.
    const std::string answers = "data\r\nlabels\r\n" "nnosuch\r\n\x1b\r\n" "ysex\r\n9\r\n\r\n" "ya\r\ny\r\n\r\n" "x";
    Outcome r = runFreq1(d, answers);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // First screen, unknown variable, selection and reading, table, variable screen.
    EXPECT_EQ(checkTranscript(r.out), 5);
    auto rows = lines(r.out);
    EXPECT_EQ(rows.at(1), kTitle);
    EXPECT_EQ(rows.at(2), kTildes);
    EXPECT_NE(find(rows, "Name of raw data file  ? data"), -1);
    EXPECT_NE(find(rows, blanks(4) + " The variable NOSUCH not found : select again .."), -1);
    EXPECT_NE(find(rows, "Variable ? \xE2\x86\x90"), -1);  // ESC echoed as its code page 437 glyph
    EXPECT_NE(find(rows, "          " "Male            " "   1" "          2" "       50.0" "        66.7"
                         "       66.7"),
              -1);
    EXPECT_NE(find(rows, "          " "                Male" "  " + bar(25) + "     2"), -1);
    EXPECT_NE(find(rows, "          Valid Cases      3    Missing Cases     1"), -1);
    EXPECT_NE(find(rows, "Results now saved in A:SEX.TXT"), -1);
    // The program ends on its variable screen without clearing it.
    auto tail = lines(r.out.substr(r.out.rfind("\f\n", r.out.size() - 3) + 2));
    ASSERT_GE(tail.size(), 9u);
    EXPECT_EQ(tail[1], kTitle + "           File: DATA.TXT");
    EXPECT_EQ(tail[7], kListQuestion);
    EXPECT_EQ(tail.back(), "\f");
    EXPECT_EQ(d.read("SEX.TXT"),
              std::string(R"("    Label" "   Value " "Frequency" "  Percent" "   Valid%" "   Cumul%")") + "\r\n\r\n" +
                  "\"Male    \"        1        2     50.0     66.7     66.7\r\n" +
                  "\"Female  \"        2        1     25.0     33.3    100.0\r\n");
}

TEST(ScriptedUse, AnswersRunningOutEndWithStatusThree) {
    struct Case {
        std::string what, answers, lastQuestion;
    };
    const Case cases[] = {
        {"no answers at all", "", "Name of raw data file  ?"},
        {"at the labels question", "data\n", "Name of labels file    ?"},
        {"at the key of the variable screen", "data\nlabels\n", kListQuestion},
        {"after a last line without a line feed", "data\nlabels\nnsex", "Missing Values for SEX"},
        {"at the wait after the table", "data\nlabels\nnsex\n9\n", "          Valid Cases      3    Missing Cases     1"},
        {"at the save question", "data\nlabels\nnsex\n9\n\n", "Save results in output file  [Y]es [N]o ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        writeSurvey(d);
        Outcome r = runFreq1(d, c.answers);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_GE(checkTranscript(r.out), 1);
        // What was on the screen when input ended is in the transcript.
        auto rows = lines(r.out);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[rows.size() - 2], c.lastQuestion);
    }
}

}  // namespace
