// The dialogue pieces the modules are made of, on the virtual console.
#include "survey/dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "survey/conventions.h"

namespace {

using platform::VirtualConsole;
using survey::Repeat;

constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kError = 0x74;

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
    EXPECT_EQ(con.whereX(), 8);  // no echo: the cursor stays behind the question
    EXPECT_EQ(con.whereY(), 1);
    EXPECT_TRUE(survey::askYesNo(con, " Again ? ", Repeat::KeyOnly, true));
    EXPECT_EQ(con.row(1), "Save ?  Again ?");
    EXPECT_EQ(con.log().bells, 1);
}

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
    con.write(std::string(80, '#'));
    survey::InputColours(con);
    survey::timedMessage(con, 40, 3, "Illegal Variable Name");
    EXPECT_EQ(con.log().delays, std::vector<int>{2000});
    EXPECT_EQ(con.log().bells, 1);
    EXPECT_EQ(con.row(3), std::string(39, '#') + std::string(21, ' ') + std::string(20, '#'));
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
    EXPECT_EQ(con.row(4), "    AGE" + std::string(13, ' ') + "RESPONDENT");
    for (int col = 5; col < 15; ++col) EXPECT_EQ(con.attrAt(col, 4), 0x7C) << col;  // light red on light grey
    for (int col = 21; col < 31; ++col) EXPECT_EQ(con.attrAt(col, 4), 0x74) << col;  // red on light grey
    EXPECT_EQ(con.attrAt(31, 4), kNormal);
    EXPECT_EQ(con.whereX(), 31);

    // DrawNameBox is the empty name box, then light grey on blue.
    con.gotoXY(1, 6);
    survey::DrawNameBox(con);
    con.write("x");
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(con.attrAt(col, 6), 0x7C) << col;
    EXPECT_EQ(con.attrAt(11, 6), 0x17);
}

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
    for (int record = 1; record <= 25; ++record) {
        progress.advance();
        shown.push_back(con.row(1));
    }
    EXPECT_EQ(progress.records(), 25);
    for (int record = 1; record <= 25; ++record) {
        const std::string expected = record < 9 ? "" : record < 19 ? std::string(76, ' ') + "10"
                                                                    : std::string(76, ' ') + "20";
        EXPECT_EQ(shown[static_cast<std::size_t>(record - 1)], expected) << "after record " << record;
    }
    EXPECT_EQ(con.whereX(), 79);  // behind the number, as the old write left it
    EXPECT_EQ(con.whereY(), 1);
    survey::showProgress(con, 123456);
    EXPECT_EQ(con.row(1), std::string(72, ' ') + "123456");
}

}  // namespace
