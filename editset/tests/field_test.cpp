// The field editor's keys in both typing modes, and the bounds of a number
// question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editset/field.h"
#include "platform/terminal/console.h"

namespace editset {
namespace {

using namespace platform;
// The extended keys carry a flag beside the scan code, which keeps them apart from typed
// characters in the same list of ints.
constexpr int Left = kExtendedKey | scan::Left, Right = kExtendedKey | scan::Right, Home = kExtendedKey | scan::Home,
              End = kExtendedKey | scan::End, Ins = kExtendedKey | scan::Ins, Del = kExtendedKey | scan::Del,
              BS = kBackspace, Esc = kEscape;

// One scripted session: the field as it opens, the keys sent, and the state expected just before
// Enter.
struct EditCase {
    const char* what;
    std::string start;
    std::size_t width;
    bool insert;
    std::vector<int> keys;
    std::string text;
    // Counts the characters left of the cursor, so 0 is the start and a full three-column field
    // ends at 3.
    std::size_t cursor;
    bool insertAfter;
};

// Each listed key must leave the editor in Editing, so Enter cannot be among them and is sent here
// at the end. A failed ASSERT_EQ returns from this helper only, so the caller's remaining cases
// still run.
void run(const EditCase& c) {
    // The editor switches the mode through a reference to this variable, so it needs a local copy,
    // as the case itself is const.
    bool insert = c.insert;
    FieldEditor ed(c.start, c.width, insert);
    for (int k : c.keys) ASSERT_EQ(ed.key(k), FieldEditor::Result::Editing) << c.what;
    EXPECT_EQ(ed.text(), c.text) << c.what;
    EXPECT_EQ(ed.cursor(), c.cursor) << c.what;
    EXPECT_EQ(insert, c.insertAfter) << c.what;
    EXPECT_EQ(ed.key(kEnter), FieldEditor::Result::Entered) << c.what;
}

TEST(FieldEditor, TypingInBothModes) {
    // In insert mode "62" in three columns takes '1' and becomes "162"; the '2' after it finds the
    // field full, so neither text nor cursor changes. Refused characters such as 'a' or '+' still
    // return Editing.
    const EditCase cases[] = {
        {"overstrike replaces from the start", "62", 3, false, {'4', '5'}, "45", 2, false},
        {"overstrike appends at the end", "1", 2, false, {'4', '0'}, "40", 2, false},
        {"insert pushes right", "62", 3, true, {'1'}, "162", 1, true},
        {"insert never beyond the width", "62", 3, true, {'1', '2'}, "162", 1, true},
        {"overstrike at the end of a full field", "252", 3, false, {End, '7'}, "252", 3, false},
        {"only digits and minus", "", 3, false, {'a', '1', ' ', '+', '-', '.', '2'}, "1-2", 3, false},
        {"empty field", "", 2, true, {'7'}, "7", 1, true},
    };
    for (const auto& c : cases) run(c);
}

TEST(FieldEditor, MovingAndDeleting) {
    // In the row with 'D' and 's', Ctrl-Q D jumps to the end, Backspace leaves "12", Ctrl-Q s goes
    // back to 0 and '7' overwrites the 1, giving "72". Where Ctrl-Q is followed by '9', that digit
    // is swallowed, so only '8' lands in "123".
    const EditCase cases[] = {
        {"Right and Ctrl-D move right", "252", 3, false, {Right, ctl::D, '9'}, "259", 3, false},
        {"Left and Ctrl-S move left", "252", 3, false, {End, Left, ctl::S, '0'}, "202", 2, false},
        {"no move before the start or after the end", "12", 2, false, {Left, ctl::S, '3', Right, Right, Right}, "32", 2, false},
        {"End and Home", "123", 3, false, {End, Home, '9'}, "923", 1, false},
        {"Ctrl-Q D and Ctrl-Q S", "123", 3, false, {ctl::Q, 'D', BS, ctl::Q, 's', '7'}, "72", 1, false},
        {"Ctrl-Q with control letters", "123", 3, false, {ctl::Q, ctl::D, BS, ctl::Q, ctl::S, Del}, "2", 0, false},
        {"Ctrl-Q takes the next key whatever it is", "123", 3, false, {Right, ctl::Q, '9', '8'}, "183", 2, false},
        {"Backspace deletes left of the cursor", "123", 3, false, {End, BS, BS}, "1", 1, false},
        {"Backspace at the start does nothing", "123", 3, false, {BS}, "123", 0, false},
        {"Del and Ctrl-G delete under the cursor", "1234", 4, false, {Right, Del, ctl::G}, "14", 1, false},
        {"Del at the end does nothing", "12", 2, false, {End, Del}, "12", 2, false},
    };
    for (const auto& c : cases) run(c);
}

TEST(FieldEditor, InsToggleAndEscape) {
    // Esc puts back the text and cursor but not the typing mode, and the field stays open: after
    // it the result is still Editing.
    const EditCase cases[] = {
        {"Ins switches insert on", "62", 3, false, {Ins, '1'}, "162", 1, true},
        {"Ctrl-V switches it off", "62", 3, true, {ctl::V, '1'}, "12", 1, false},
        {"toggled twice", "62", 3, false, {Ins, ctl::V, '1'}, "12", 1, false},
        {"Esc restores the start text", "62", 3, true, {End, BS, BS, '9', Esc}, "62", 0, true},
        {"Esc on a field that started empty", "", 2, false, {'1', '5', Esc}, "", 0, false},
    };
    for (const auto& c : cases) run(c);
}

TEST(FieldEditor, InsertModeOutlivesTheField) {
    bool insert = false;
    {
        // The inner block ends this editor before the check, so the mode can survive only in the
        // caller's variable.
        FieldEditor first("", 2, insert);
        first.key(Ins);
    }
    EXPECT_TRUE(insert);
    FieldEditor second("5", 2, insert);
    // Inserting before the 5 gives "15"; overstrike would have replaced it and left "1".
    second.key('1');
    EXPECT_EQ(second.text(), "15");
}

TEST(FieldEditor, StartTextWiderThanTheFieldIsShownWhole) {
    bool insert = false;
    FieldEditor ed("200", 2, insert);  // a margin from the file outside 1..75
    EXPECT_EQ(ed.columns(), 3u);
    EXPECT_EQ(ed.text(), "200");
}

TEST(NumberQuestion, Bounds) {
    // The limits may come in either order, and width is the length of the longer one as text: -5
    // to 3 needs two columns because the minus counts.
    struct Case {
        int a, b;
        int min, max;
        std::size_t width;
    } cases[] = {
        {1, 75, 1, 75, 2}, {75, 1, 1, 75, 2}, {45, 252, 45, 252, 3}, {10, 200, 10, 200, 3},
        {0, 15, 0, 15, 2}, {0, 7, 0, 7, 1},   {257, 252, 252, 257, 3}, {-5, 3, -5, 3, 2},
    };
    for (const Case& c : cases) {
        NumberBounds b = numberBounds(c.a, c.b);
        EXPECT_EQ(b.min, c.min);
        EXPECT_EQ(b.max, c.max);
        EXPECT_EQ(b.width, c.width) << c.a << ".." << c.b;
    }
}

// An empty answer counts as 0, so it passes for 0 to 15 and fails for 10 to 200. The editor lets a
// minus stand anywhere, so texts like "1-2" can be typed and have to be refused here.
TEST(NumberQuestion, Answers) {
    struct Case {
        int a, b;
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {10, 200, "9", std::nullopt}, {10, 200, "10", 10},  {10, 200, "200", 200}, {10, 200, "201", std::nullopt},
        {200, 10, "201", std::nullopt}, {200, 10, "10", 10},
        {45, 252, "44", std::nullopt}, {45, 252, "45", 45}, {45, 252, "252", 252}, {45, 252, "253", std::nullopt},
        {0, 15, "", 0},               {10, 200, "", std::nullopt},
        {0, 15, "-", std::nullopt},   {0, 15, "1-2", std::nullopt}, {0, 15, "--1", std::nullopt},
        {0, 15, "-0", 0},             {0, 15, "-1", std::nullopt},  {0, 15, "007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(acceptNumber(c.text, numberBounds(c.a, c.b)), c.value) << '"' << c.text << '"';
    // Zero is shown as an empty field, which matches an empty answer being read as 0.
    EXPECT_EQ(fieldText(0), "");
    EXPECT_EQ(fieldText(62), "62");
}

}  // namespace
}  // namespace editset
