// The dialogue pieces the modules are made of, on the virtual console.
#include "survey/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "survey/conventions.h"
#include "survey/frame.h"
#include "tests/support/dialogue.h"

namespace {

using platform::VirtualConsole;
using survey::Repeat;

// The attributes that NormalColours and ErrorHighlight leave in force, white on blue and red on
// light grey.
constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kError = 0x74;

// Cuts the screen to its top rows so that they can be compared as one vector. Callers end their
// lists with an empty row to show that nothing was written below.
std::vector<std::string> firstRows(const VirtualConsole& con, int count) {
    auto rows = con.rows();
    rows.resize(static_cast<std::size_t>(count));
    return rows;
}

TEST(AskKey, RepetitionFormsAndAcceptedKeys) {
    struct Case {
        const char* what;
        std::string keys;
        survey::KeyQuestion question;
        int answer;
        std::vector<std::string> rows;  // the first rows afterwards
        int bells;
        std::size_t unread;
    };
    // Letters are typed in lower case and answered in upper case. AskAgain starts on a new line
    // even the first time, so "qxN" leaves row 1 empty and puts the question on rows 2, 3 and 4,
    // once for each key. With no accepted list the first key "z" is the answer, and "q" stays
    // unread.
    const Case cases[] = {
        {"key only: refused keys show nothing", "q?y", {.text = "Sure ? ", .accepted = "YN"}, 'Y',
         {"Sure ?", ""}, 0, 0},
        {"the question again on the next line", "qxN",
         {.text = "Sure ? ", .accepted = "YN", .repeat = Repeat::AskAgain}, 'N',
         {"", "Sure ?", "Sure ?", "Sure ?", ""}, 0, 0},
        {"the bell rings once, not for every key", "abn",
         {.text = "Record 1 complete ", .accepted = "YN", .bell = true}, 'N', {"Record 1 complete", ""}, 1, 0},
        {"any key when none is listed", "zq", {.text = "List ? "}, 'Z', {"List ?", ""}, 0, 1},
        {"menu digits and a letter", "7x", {.text = "   Choice ? ", .accepted = "123X"}, 'X', {"   Choice ?", ""},
         0, 0},
        {"ENTER is no letter", "\ny", {.text = "Sure ? ", .accepted = "YN"}, 'Y', {"Sure ?", ""}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole con(c.keys);
        EXPECT_EQ(survey::askKey(con, c.question), c.answer);
        EXPECT_EQ(firstRows(con, static_cast<int>(c.rows.size())), c.rows);
        EXPECT_EQ(con.log().bells, c.bells);
        EXPECT_EQ(con.unreadInput(), c.unread);
    }
}

TEST(AskKey, YesNoAndTheCursorAfterTheQuestion) {
    VirtualConsole con("ny");
    EXPECT_FALSE(survey::askYesNo(con, "Save ? ", Repeat::KeyOnly));
    // The question is seven characters long, so the cursor stands in column 8, and the next
    // question continues the same row from there.
    EXPECT_EQ(con.whereX(), 8);  // no echo: the cursor stays behind the question
    EXPECT_EQ(con.whereY(), 1);
    // The "y" is accepted at once, yet the bell has rung: it belongs to the question and does not
    // wait for a refused key.
    EXPECT_TRUE(survey::askYesNo(con, " Again ? ", Repeat::KeyOnly, true));
    EXPECT_EQ(con.row(1), "Save ?  Again ?");
    EXPECT_EQ(con.log().bells, 1);
}

// "x", the empty line and " yes" are all refused, and each brings the question again on the next
// row with the typed line left standing. "exclude" is the fourth line, so its ENTER leaves the
// cursor on row 5.
TEST(AskFirstLetter, TheFirstCharacterOfALineCounts) {
    VirtualConsole con("x\n\n yes\nexclude\n");
    EXPECT_EQ(survey::askFirstLetter(con, "Specify [I]nclude [E]xclude  ", "IE"), 'E');
    EXPECT_EQ(firstRows(con, 5), (std::vector<std::string>{
                                     "Specify [I]nclude [E]xclude  x",
                                     "Specify [I]nclude [E]xclude",
                                     "Specify [I]nclude [E]xclude   yes",
                                     "Specify [I]nclude [E]xclude  exclude",
                                     "",
                                 }));
    EXPECT_EQ(con.whereY(), 5);
    EXPECT_EQ(con.unreadInput(), 0u);
}

TEST(TimedMessage, StaysTwoSecondsThenBlanksExactlyItsLength) {
    VirtualConsole con;
    survey::NormalColours(con);
    con.gotoXY(1, 3);
    // A full row of marks shows how far the blanking reaches. The message has 21 characters from
    // column 40, so columns 40 to 60 are cleared and the 20 marks from 61 on must stay.
    con.write(std::string(80, '#'));
    survey::InputColours(con);
    survey::timedMessage(con, 40, 3, "Illegal Variable Name");
    EXPECT_EQ(con.log().delays, std::vector<int>{2000});
    EXPECT_EQ(con.log().bells, 1);
    EXPECT_EQ(con.row(3), std::string(39, '#') + std::string(21, ' ') + std::string(20, '#'));
    // The blanks come in the normal colours although the input colours were in force at the call,
    // so no grey patch stays behind. The cursor returns to where the message began.
    for (int col = 40; col < 61; ++col) EXPECT_EQ(con.attrAt(col, 3), kNormal) << col;
    EXPECT_EQ(con.whereX(), 40);
    EXPECT_EQ(con.whereY(), 3);
}

TEST(PaintField, FilledOutAndCutInTheFieldsColours) {
    VirtualConsole con;
    survey::NormalColours(con);
    con.clearScreen();
    survey::paintFieldAt(con, 5, 4, "AGE", 10, survey::kNameBoxColours);
    survey::paintFieldAt(con, 21, 4, "RESPONDENT_ID", 10, survey::kRecordNameColours);
    // The 13 blanks are 7 that fill AGE up to ten columns and 6 untouched ones, columns 15 to 20.
    // The longer name is cut to its first ten characters and must not reach column 31.
    EXPECT_EQ(con.row(4), "    AGE" + std::string(13, ' ') + "RESPONDENT");
    for (int col = 5; col < 15; ++col) EXPECT_EQ(con.attrAt(col, 4), 0x7C) << col;  // light red on light grey
    for (int col = 21; col < 31; ++col) EXPECT_EQ(con.attrAt(col, 4), 0x74) << col;  // red on light grey
    EXPECT_EQ(con.attrAt(31, 4), kNormal);
    EXPECT_EQ(con.whereX(), 31);

    // DrawNameBox is the empty name box, then light grey on blue.
    con.gotoXY(1, 6);
    survey::DrawNameBox(con);
    // Colours in force show only in what is written next, so a letter goes into column 11, right
    // behind the box.
    con.write("x");
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(con.attrAt(col, 6), 0x7C) << col;
    EXPECT_EQ(con.attrAt(11, 6), 0x17);
}

// The four blanks of the highlight come first in the old colours, columns 1 to 4. The message has
// 35 characters with its outer blanks, so it covers columns 5 to 39. The word written afterwards
// shows that both the line end and the normal colours are back.
TEST(ErrorLine, HighlightMessageLineEndThenNormalColours) {
    VirtualConsole con;
    survey::NormalColours(con);
    con.clearScreen();
    survey::errorLine(con, " File X.TXT not found. Try again.. ");
    con.write("next");
    EXPECT_EQ(con.row(1), "     File X.TXT not found. Try again..");
    EXPECT_EQ(con.attrAt(4, 1), kNormal);
    EXPECT_EQ(con.attrAt(5, 1), kError);
    EXPECT_EQ(con.attrAt(39, 1), kError);  // the message's last blank
    EXPECT_EQ(con.row(2), "next");
    EXPECT_EQ(con.attrAt(1, 2), kNormal);
    EXPECT_EQ(con.log().bells, 1);
}

TEST(ProgressCounter, NumberOfTheNextRecordOnEveryTenth) {
    VirtualConsole con;
    con.gotoXY(1, 5);
    survey::ProgressCounter progress(con);
    std::vector<std::string> shown;
    // The top row is kept after every record, because the final screen would not show when the
    // number changed.
    for (int record = 1; record <= 25; ++record) {
        progress.advance();
        shown.push_back(con.row(1));
    }
    EXPECT_EQ(progress.records(), 25);
    for (int record = 1; record <= 25; ++record) {
        // The number is that of the record about to come: 10 appears once record 9 is done and
        // stays until 19 is done, when 20 replaces it. Before that the row is empty.
        const std::string expected = record < 9 ? "" : record < 19 ? std::string(76, ' ') + "10"
                                                                    : std::string(76, ' ') + "20";
        EXPECT_EQ(shown[static_cast<std::size_t>(record - 1)], expected) << "after record " << record;
    }
    EXPECT_EQ(con.whereX(), 79);  // behind the number, as the old write left it
    EXPECT_EQ(con.whereY(), 1);
    survey::showProgress(con, 123456);
    // The number is set flush right and ends in column 78 whatever its length: two digits start in
    // column 77, six in column 73.
    EXPECT_EQ(con.row(1), std::string(72, ' ') + "123456");
}

}  // namespace

namespace help_key {

using platform::kHelpKey;
using survey::Question;

// Every kind of question the shared helpers ask has its help, and the box can show it whole.
TEST(QuestionHelp, EveryKindHasAHelpText) {
    for (Question kind : survey::kQuestions) {
        SCOPED_TRACE(static_cast<int>(kind));
        const platform::QuestionHelp h = survey::questionHelp(kind, "YN");
        // A kind may describe its answers or what it waits for, and one of the two is enough; what
        // ESC does has to be said for each kind.
        EXPECT_FALSE(h.answers.empty() && h.waiting.empty());
        EXPECT_FALSE(h.escape.empty());
        VirtualConsole con;
        // The program's own help shares the box with the question's, so texts of a realistic
        // length are set here; with short ones the limit on the lines would prove little.
        con.setProgramHelp({"PX-FREQ1: frequency table, bar chart and results file of one survey variable",
                            "X at the variable screen leaves PX-FREQ1; Ctrl-C leaves it at once. Either way the "
                            "menu comes back (or the shell, when it was started from there)."});
        // The lines are counted while the scope object is alive, as it ties the question's help to
        // the console.
        platform::HelpScope scope(con, h);
        EXPECT_LE(con.helpLines().size(), 23u);  // inside the box on 25 rows
    }
}

TEST(QuestionHelp, EachModuleNamesItselfInOneLine) {
    for (survey::Module m : {survey::Module::Freq, survey::Module::Cross, survey::Module::Stats, survey::Module::Cases}) {
        VirtualConsole con;
        // Constructing the frame is enough to give the console its program help; no file is opened
        // and no key is read.
        survey::ModuleFrame frame(con, m);
        const std::string& title = con.programHelp().title;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the title begins with the module's name and a colon.
        EXPECT_EQ(title.rfind(std::string(frame.traits().name) + ": ", 0), 0u) << title;
        EXPECT_LE(title.size(), platform::Console::kHelpWidth) << title;
        EXPECT_NE(con.programHelp().leave.find("Ctrl-C"), std::string::npos);
    }
}

// The help text as the box shows it while the wait-th key is asked for.
struct HelpSeen {
    std::string text;
    // Counts the waits for a key from the moment it is set and takes the help lines at the one
    // asked for. The callback keeps references to this object and to the console, so both must
    // live as long as keys are read.
    void watch(VirtualConsole& con, int wait) {
        con.onKeyWait([this, &con, wait, n = 0]() mutable {
            if (++n != wait) return;
            // The lines are joined by blanks so that a phrase the box broke over two lines is
            // still found as one.
            for (const std::string& l : con.helpLines()) text += l + " ";
        });
    }
};

// The keys of before, F1, a key that closes the help, then after; the help
// is up at the wait for the closing key.
std::vector<int> helpBetween(std::string_view before, std::string_view after) {
    auto keys = platform::typedText(before);
    // The key after F1 only closes the help and is not an answer: an empty before and "x" after
    // give F1, z, x, and the question gets the x alone.
    keys.insert(keys.end(), {kHelpKey, 'z'});
    auto rest = platform::typedText(after);
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

TEST(QuestionHelp, TheHelpersShowTheirKindsHelpOnF1) {
    // The cases that open files name "data" and "labels", so both are written first, with the
    // codes 1 and 2 as values.
    testing_support::TempDir d;
    dialogue::writeLabels(d);
    dialogue::writeValues(d, {"1", "2"});
    const struct {
        const char* what;
        std::string before, after;  // keys typed before F1 and after the help
        std::function<void(VirtualConsole&)> ask;
        std::vector<std::string> says;
    } cases[] = {
        {"a key question lists its keys", "", "x",
         [](VirtualConsole& c) { survey::askKey(c, {.text = "? ", .accepted = "AX"}); },
         {"takes one key", "It takes A or X", "ESC does nothing here."}},
        {"yes or no", "", "y", [](VirtualConsole& c) { survey::askYesNo(c, "? ", Repeat::KeyOnly); },
         {"takes one key", "Y answers yes, N no"}},
        {"first letter", "", "yes\n", [](VirtualConsole& c) { survey::askFirstLetter(c, "? ", "YN"); },
         {"takes a line", "Only the first letter of the line counts: Y or N."}},
        {"the end of an analysis", "", "\n", [](VirtualConsole& c) { survey::failAnalysis(c, "bad"); },
         {"ENTER goes back to the variable screen", "ESC does the same as ENTER."}},
        {"a result screen", "", "\n", [](VirtualConsole& c) { survey::waitForEnter(c, Question::ResultWait); },
         {"waits for ENTER, though nothing on it says so"}},
        {"the file names", "", "data\n",
         [](VirtualConsole& c) { survey::ModuleFrame(c, survey::Module::Freq).openFiles(); },
         {"PX-FREQ1: frequency table", "takes a line", ".TXT added", "X at the variable screen leaves PX-FREQ1",
          "Ctrl-C", "F12"}},
        {"the variable screen", "data\nlabels\n", "x",
         [](VirtualConsole& c) { survey::ModuleFrame(c, survey::Module::Cross).run([](survey::Analysis&) {}); },
         {"PX-CROSS:", "takes one key", "Y lists the variables", "X leaves the module",
          "ESC goes on without the list"}},
        {"a variable, and ESC", "data\nlabels\nn", "\x1bx",
         [](VirtualConsole& c) { survey::ModuleFrame(c, survey::Module::Freq).run([](survey::Analysis&) {}); },
         {"takes a line", "The name of a variable", "ESC goes back to the variable screen."}},
        {"the second variable of PX-STATS", "data\nlabels\nnsex\n", "\x1bx",
         [](VirtualConsole& c) { survey::ModuleFrame(c, survey::Module::Stats).run([](survey::Analysis&) {}); },
         {"ENTER alone leaves it out."}},
        {"a missing-value code", "data\nlabels\nnsex\n", "",
         [](VirtualConsole& c) { survey::ModuleFrame(c, survey::Module::Freq).run([](survey::Analysis&) {}); },
         {"ENTER alone means 0", "Value labels follow the smallest value left in"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualConsole con(helpBetween(c.before, c.after));
        HelpSeen seen;
        // One wait for each key typed before, one for F1, and the next is the wait for the closing
        // key, with the help on the screen. For "data\nlabels\nn" that is 13 + 2, the 15th wait.
        seen.watch(con, static_cast<int>(c.before.size()) + 2);
        // Some scripts stop in the middle of a dialogue, such as the one for the missing-value
        // code, which has no keys after the help. The text has been taken by then, so running out
        // of input ends the case without failing it.
        try {
            c.ask(con);
        } catch (const platform::InputEnded&) {
        }
        // If the wait was never reached the text is empty and every phrase is reported as not
        // found, so a case cannot pass without its help having been shown.
        for (const std::string& part : c.says)
            EXPECT_NE(seen.text.find(part), std::string::npos) << part << "\n" << seen.text;
    }
}

}  // namespace help_key
