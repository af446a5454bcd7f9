// Whole KWSET sessions on the virtual console, against KW.EXE files in a
// temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editset/kwset.h"
#include "editset/tests/kw_fixture.h"
#include "platform/terminal/console.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"

namespace {

using namespace kwtest;
using platform::CursorShape;
using testing_support::TempDir;

using dialogue::blanks;
// Text at a column as a row shows it (the row's trailing blanks cut).
std::string atColumn(int col, const std::string& text) {
    // Columns count from 1, as in whereX and attrAt, so column 16 means 15 blanks before the text.
    return dialogue::shown(blanks(static_cast<std::size_t>(col - 1)) + text);
}

const std::string kTitleRow = atColumn(16, "Text Editor KW 2.5 Default Modification Program");
constexpr char kCtrlG = 7, kCtrlV = 22, kEsc = 27;
// Empties a field of up to three characters from its start.
const std::string kEmptyField = {kCtrlG, kCtrlG, kCtrlG};

// The nine rows in screen order from row 3 on. Tests pick single rows by index, 2 for the right
// margin and 3 for the page length, so a new row has to keep these positions or those tests change
// with it.
std::vector<std::string> menuRows(int left, int right, int page, bool insert, bool block) {
    // Right-aligns in three places. The value must have at most three digits: 3 - s.size() is
    // unsigned and would wrap for a longer one. The record's fields are single bytes, so 255 is
    // the largest that comes here.
    auto w3 = [](int v) {
        std::string s = std::to_string(v);
        return blanks(3 - s.size()) + s;
    };
    return {
        atColumn(12, "A   Change CGA/EGA/VGA Display Colors"),
        atColumn(12, "B   Left Margin  (Orig = 1)     " + blanks(18) + w3(left)),
        atColumn(12, "C   Right Margin (Orig = 252)   " + blanks(18) + w3(right)),
        atColumn(12, "D   Page Length  (Orig = 62)    " + blanks(18) + w3(page)),
        atColumn(12, std::string("E   Insert (Orig) or Overstrike                ") + (insert ? " Insert" : "OvrStrike")),
        atColumn(12, std::string("F   Underline (Orig) or Block Cursor           ") + (block ? "  Block" : "Underline")),
        atColumn(12, "G   Set Original Defaults (Except Color)"),
        atColumn(12, "X   Update KW.EXE"),
        atColumn(12, "Q   Quit"),
    };
}

// The last main menu a session showed.
std::string lastMenu(const std::vector<std::string>& pages) {
    // Pages are kept in the order shown, so the search runs from the back; the Quit row tells the
    // main menu from the colour menu, whose last row reads "Q  Quit This Submenu" with two blanks.
    for (auto p = pages.rbegin(); p != pages.rend(); ++p)
        if (p->find("Q   Quit") != std::string::npos) return *p;
    // An empty page still becomes 25 empty rows in lines(), so a comparison with menuRows fails
    // cleanly instead of reading past the end.
    return {};
}

// Rows 3 to 11 of a screen.
std::vector<std::string> menuPart(const std::vector<std::string>& rows) {
    // Indexes 2 to 10; the caller must pass at least 11 rows.
    return std::vector<std::string>(rows.begin() + 2, rows.begin() + 11);
}

std::vector<std::string> lines(const std::string& page) {
    // Filled up to the 25 rows of the screen, so that fixed indexes such as rows[12] exist however
    // short the page text is.
    std::vector<std::string> out = dialogue::lines(page);
    while (out.size() < 25) out.emplace_back();
    return out;
}

// Scripted keys that run a hook just before the key at a given position is
// read, so a test can change KW.EXE in the middle of a session.
class HookedKeys : public platform::ScriptedKeys {
public:
    // Each pair is a position and its hook. Positions count keys from 0: in "ahqxzq" a hook at 3
    // runs when the program asks for the x, after the menu has been drawn and before the key is
    // handled.
    HookedKeys(std::string script, std::vector<std::pair<std::size_t, std::function<void()>>> hooks)
        : hooks_(std::move(hooks)) {
        buf_ = std::move(script);
    }
    std::optional<int> readKey() override {
        // The exchange empties the slot before the hook runs, so a hook fires once even if a read
        // is tried again at the same position.
        for (auto& [at, hook] : hooks_)
            if (at == pos_ && hook) std::exchange(hook, nullptr)();
        return ScriptedKeys::readKey();
    }

private:
    std::vector<std::pair<std::size_t, std::function<void()>>> hooks_;
};

// A test first puts KW.EXE in place with install, then plays a session with run, for scripts that
// quit, or with runUntilInputEnds, to look at the screen while a question waits. runKwset is given
// only the console, so the file has to be there before it starts.
class KwsetDialogue : public ::testing::Test {
protected:
    TempDir dir_;

    // original_ keeps the bytes as installed, for later checks that a session changed nothing or
    // only certain offsets. kw() reads the name KW.EXE alone, so a test that installs another
    // spelling reads its file through dir_.
    void install(const std::string& bytes, const std::string& name = "KW.EXE") {
        dir_.write(name, bytes);
        original_ = bytes;
    }
    std::string kw() const { return dir_.read("KW.EXE"); }

    // Runs a whole session; the script must end it.
    int run(const std::string& script) {
        // The console lives only as long as this call, so pages and delays are copied into members
        // for the test to inspect. Leftover keys are a failure, because they mean the session
        // ended earlier than the script supposed.
        platform::VirtualConsole con(script);
        int status = editset::runKwset(con);
        EXPECT_EQ(con.unreadInput(), 0u) << "keys left over";
        pages_ = con.pages();
        delays_ = con.log().delays;
        return status;
    }
    // Runs a session that stops while a question waits, and keeps the screen.
    platform::VirtualConsole& runUntilInputEnds(const std::string& script) {
        // Held in a member because the returned reference outlives this call. A second call
        // destroys the previous console, so a test finishes with the first reference before it
        // asks for another.
        con_ = std::make_unique<platform::VirtualConsole>(script);
        EXPECT_THROW(editset::runKwset(*con_), platform::InputEnded);
        return *con_;
    }

    std::string original_;
    std::vector<std::string> pages_;
    std::vector<int> delays_;
    std::unique_ptr<platform::VirtualConsole> con_;
};

// Each value differs from the factory one, so a menu that showed defaults instead of the file's
// bytes would fail. The empty script stops the session at the first key read, with the main menu
// complete.
TEST_F(KwsetDialogue, LoadingScreenThenMainMenuWithTheFileValues) {
    Bytes17 rec = kFactory;
    rec[5] = 0;    // overstrike
    rec[6] = 1;    // block cursor
    rec[8] = 40;
    rec[10] = 45;
    rec[12] = 200;
    install(kwExe(rec));
    auto& con = runUntilInputEnds("");
    auto rows = con.rows();
    EXPECT_EQ(rows[0], kTitleRow);
    EXPECT_EQ(menuPart(rows), menuRows(40, 45, 200, false, true));
    EXPECT_EQ(rows[12], atColumn(17, "Choice:"));
    // "Choice:" fills columns 17 to 23 and one blank follows, which leaves the cursor at 25. The
    // row check above cannot see that blank, since trailing blanks are cut.
    EXPECT_EQ(con.whereX(), 25);
    EXPECT_EQ(con.whereY(), 13);
    EXPECT_EQ(con.attrAt(12, 3), 0x07);
    // The cursor takes the record's shape.
    EXPECT_EQ(con.cursorShape(), CursorShape::Block);

    auto pages = con.pages();
    ASSERT_GE(pages.size(), 2u);
    auto loading = lines(pages[0]);
    EXPECT_EQ(loading[0], kTitleRow);
    EXPECT_EQ(loading[2], atColumn(22, "Loading current defaults from KW.EXE"));
}

// Regression: F1 at the menus and the two-letter questions named no key and
// called ESC any key where other keys are not taken.
TEST_F(KwsetDialogue, HelpKeyNamesTheKeysOfEveryMenuAndChoice) {
    install(kwExe());
    // The keys open the insert question (E), answer it (I), open the colour menu (A), leave it (Q)
    // and quit (q).
    platform::VirtualConsole con(platform::typedText("EIAQq"));
    std::vector<std::string> help;
    dialogue::recordHelp(con, help);
    EXPECT_EQ(editset::runKwset(con), 0);
    ASSERT_GE(help.size(), 4u);
    // wait is the index of the key about to be read: 0 is the main menu, 1 the question after E, 3
    // the colour menu after A. Index 2 is the main menu again and is left out.
    const struct {
        std::size_t wait;
        const char* says;
    } cases[] = {{0, "A to G change a default, X writes them to KW.EXE, Q quits"},
                 {1, "I or O answers it"},
                 {3, "A to F change a colour"}};
    for (const auto& c : cases) {
        EXPECT_NE(help[c.wait].find(c.says), std::string::npos) << help[c.wait];
        EXPECT_NE(help[c.wait].find("ESC does nothing here."), std::string::npos) << help[c.wait];
    }
}

TEST_F(KwsetDialogue, KwExeFoundWhateverTheCaseOfItsName) {
    install(kwExe(), "Kw.exe");
    EXPECT_EQ(run("q"), 0);
    // The row values are the factory ones, which shows that the record was really loaded from the
    // file with the mixed-case name.
    EXPECT_EQ(menuPart(lines(lastMenu(pages_))), menuRows(1, 252, 62, true, false));
    EXPECT_EQ(dir_.read("Kw.exe"), original_);
}

// Not reported as success either, so a batch job in the wrong directory fails.
TEST_F(KwsetDialogue, MissingOrUnwritableKwExeShowsNotFoundAndFailsTheRun) {
    const std::string message = "KW.EXE not found.  Must be in same drive/directory as KWSET.EXE.  Quit program.";
    for (const char* situation : {"absent", "read-only", "a directory"}) {
        TempDir fresh;
        std::string what = situation;
        if (what == "read-only") {
            fresh.write("KW.EXE", kwExe());
            setMode(fresh, "KW.EXE", 0444);
        } else if (what == "a directory") {
            std::filesystem::create_directory(fresh.path() + "/KW.EXE");
        }
        // No keys are scripted: the program must end by itself here, as a read would throw
        // InputEnded and fail the test.
        platform::VirtualConsole con("");
        EXPECT_EQ(editset::runKwset(con), 1) << situation;
        auto page = lines(con.transcript());
        EXPECT_EQ(page[0], message) << situation;
        if (what == "read-only") {
            EXPECT_EQ(fresh.read("KW.EXE"), kwExe());
        }
    }
}

TEST_F(KwsetDialogue, RecordNotFromTheSearchStartOnIsNotLoaded) {
    const std::string message = atColumn(8, "Unable to load defaults, KW.EXE may be wrong version or corrupted.");
    // The offset given to kwExe is that of the length byte, so the signature starts one further
    // on: 29000 puts it at 29001, and 29598 puts it at 29599, one byte too early. An offset of
    // kFileSize leaves no record in the file. In the case that ends inside the record the
    // signature is whole, but only 10 of the 17 bytes are there.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"signature before 29600 only", kwExe(kFactory, 29000)},
        {"signature straddling 29600", kwExe(kFactory, 29598)},  // "#KW#" from 29599
        {"no signature", kwExe(kFactory, kFileSize)},
        {"file shorter than 29600", kwExe(kFactory, 100, 20000)},
        {"file ends inside the record", kwExe(kFactory, kFileSize - 10)},
        {"empty file", std::string()},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        fresh.write("KW.EXE", c.file);
        platform::VirtualConsole con("q");
        EXPECT_EQ(editset::runKwset(con), 1) << c.what;
        auto rows = con.rows();
        EXPECT_EQ(rows[0], kTitleRow) << c.what;
        EXPECT_EQ(rows[4], message) << c.what;
        EXPECT_EQ(fresh.read("KW.EXE"), c.file) << c.what;
        // The q is still unread: the program gives up without waiting for a key.
        EXPECT_EQ(con.unreadInput(), 1u) << c.what;
    }
}

// The length byte lies at 29599, just before the search start, and still belongs to the record,
// because only the signature has to start at 29600 or later.
TEST_F(KwsetDialogue, RecordExactlyAtTheSearchStartAndTheFirstOfTwo) {
    Bytes17 second = kFactory;
    second[8] = 9;
    std::string file = kwExe(kFactory, 29599);  // "#KW#" from 29600
    // A second complete record further on, with left margin 9. After the update the first holds 5
    // and this one still 9, so loading and writing both used the first match.
    for (std::size_t i = 0; i < 17; ++i) file[35000 + i] = static_cast<char>(second[i]);
    install(file);
    EXPECT_EQ(run("b5\nxzq"), 0);
    std::string now = kw();
    EXPECT_EQ(byteAt(now, 29599 + 8), 5);
    EXPECT_EQ(byteAt(now, 35000 + 8), 9);
}

TEST_F(KwsetDialogue, LaptopColoursThenUpdateChangeOnlyTheThreeAttributes) {
    install(kwExe());
    // a opens the colour menu, h takes the laptop colours, q returns, x updates, z answers the
    // wait and the last q quits.
    EXPECT_EQ(run("ahqxzq"), 0);
    std::string now = kw();
    ASSERT_EQ(now.size(), original_.size());
    // Offsets 14, 15 and 16 are file, status and block: light grey on black is 07h, black on light
    // grey 70h.
    EXPECT_EQ(byteAt(now, kRecordAt + 14), 0x07);
    EXPECT_EQ(byteAt(now, kRecordAt + 15), 0x70);
    EXPECT_EQ(byteAt(now, kRecordAt + 16), 0x70);
    for (std::size_t i = 0; i < now.size(); ++i)
        if (i < kRecordAt + 14 || i > kRecordAt + 16) {
            ASSERT_EQ(now[i], original_[i]) << "offset " << i;
        }
    // Exactly one pause in the whole session.
    EXPECT_EQ(delays_, std::vector<int>{250});

    // The update's report at the choice line, then the wait one row lower.
    auto page = std::find_if(pages_.begin(), pages_.end(),
                             [](const std::string& p) { return p.find("Updating") != std::string::npos; });
    ASSERT_NE(page, pages_.end());
    auto rows = lines(*page);
    EXPECT_EQ(rows[12], atColumn(17, "Updating KW defaults.  Done."));
    EXPECT_EQ(rows[13], atColumn(17, "Press any key to continue."));
}

TEST_F(KwsetDialogue, QuitWithoutUpdateLeavesTheFileAsItWas) {
    install(kwExe());
    // Changes colours, both numbers, typing mode and cursor, then quits without x: the menus edit
    // the record in memory and only x writes it.
    EXPECT_EQ(run("ahqb40\nd100\ne" "of" "bq"), 0);
    EXPECT_EQ(kw(), original_);
}

TEST_F(KwsetDialogue, EveryMainMenuCommandThenUpdate) {
    Bytes17 rec = kFactory;
    rec[7] = 0x33;  // high bytes are written as 0
    // High byte of the left margin. If it counted, the margin would load as 1 + 256 = 257; the
    // field opens with 1, which the 4 of "b40" then overwrites.
    rec[9] = 0x01;
    install(kwExe(rec));
    // B: 40 over "1" (overstrike); C: the bounds follow the new left margin;
    // D: 100 over "62", which takes the third column too; E: O after a
    // refused key; F: B.
    EXPECT_EQ(run("b40\n" "c44\x07\n" "45\x07\n" "d100\n" "eqo" "fxb" "xzq"), 0);
    // Bytes 7 and 9 are 0 although the file held 33h and 01h there. The three colours at the end
    // stay at their factory values, since no colour command was given.
    const Bytes17 expected = {4, '#', 'K', 'W', '#', 0, 1, 0, 40, 0, 45, 0, 100, 0, 0x1F, 0x2F, 0x4F};
    std::string now = kw();
    for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(byteAt(now, kRecordAt + i), expected[i]) << "offset " << i;
    auto c = std::find_if(pages_.begin(), pages_.end(), [](const std::string& p) {
        return p.find("Enter right margin") != std::string::npos;
    });
    // Without this check a missing page would be dereferenced in the next line.
    ASSERT_NE(c, pages_.end());
    EXPECT_NE(c->find(atColumn(17, "Enter right margin (45-252): ")), std::string::npos);
    EXPECT_EQ(menuPart(lines(lastMenu(pages_))), menuRows(40, 45, 100, false, true));
}

TEST_F(KwsetDialogue, OriginalDefaultsExceptColour) {
    // Typing mode, cursor, both margins and page length all differ from the factory values, so
    // each of these menu rows shows whether g reset it.
    Bytes17 rec = {4, '#', 'K', 'W', '#', 0, 1, 0, 20, 0, 70, 0, 30, 0, 0x07, 0x70, 0x70};
    install(kwExe(rec));
    auto& con = runUntilInputEnds("g");
    EXPECT_EQ(menuPart(con.rows()), menuRows(1, 252, 62, true, false));
    // The shape on the console must change at once too, not only the word in the menu row.
    EXPECT_EQ(con.cursorShape(), CursorShape::Underline);
}

TEST_F(KwsetDialogue, CursorShapeFollowsTheRecordAndF) {
    install(kwExe());
    // The record's underline at start; B and U at once, after a refused key.
    auto& con = runUntilInputEnds("fbfxu");
    // The whole log is compared, so the refused x must not set a shape either.
    EXPECT_EQ(con.log().cursorShapes,
              (std::vector<CursorShape>{CursorShape::Underline, CursorShape::Block, CursorShape::Underline}));
}

TEST_F(KwsetDialogue, PageLengthBounds) {
    // Both bounds are included: 10 and 200 are taken, 9 and 201 refused. An empty field, a lone
    // minus sign and "1-2" are not integers; "-10" is one, but lies outside.
    struct Case {
        std::string answer;
        int shown;
    } cases[] = {{"9", 62}, {"10", 10}, {"200", 200}, {"201", 62}, {"", 62}, {"-", 62}, {"1-2", 62}, {"-10", 62}};
    for (const Case& c : cases) {
        TempDir fresh;
        fresh.write("KW.EXE", kwExe());
        // A refused answer is offered again with the value in force, which Esc
        // and ENTER then keep; after an accepted one those two keys do nothing.
        platform::VirtualConsole con("d" + kEmptyField + c.answer + "\n" + kEsc + "\n");
        // No script quits, so each session ends at the main menu by running out of keys.
        EXPECT_THROW(editset::runKwset(con), platform::InputEnded);
        EXPECT_EQ(menuPart(con.rows())[3], menuRows(1, 252, c.shown, true, false)[3]) << '"' << c.answer << '"';
    }
}

TEST_F(KwsetDialogue, RightMarginBoundsFollowTheLeftMargin) {
    install(kwExe());
    // Typing 44 over "252" leaves "442"; Ctrl-G removes the 2 under the cursor, so the answer is
    // 44. The lower bound is 40 + 5 = 45.
    auto& con = runUntilInputEnds(std::string("b40\nc44") + kCtrlG + "\n");
    // 44 refused: the field is offered again with the value in force.
    EXPECT_EQ(con.rows()[12], atColumn(17, "Enter right margin (45-252): 252"));
    // The prompt starts at column 17 and is 29 characters long with its blank, so the field starts
    // at 46; the cursor is back on its first character.
    EXPECT_EQ(con.whereX(), 46);
    EXPECT_EQ(con.whereY(), 13);
}

TEST_F(KwsetDialogue, RightMarginAboveTheRecordsByteIsRefusedNotWrapped) {
    Bytes17 rec = kFactory;
    // The lower bound is 255 + 5 = 260, above the upper one of 252, and readNumber accepts bounds
    // in either order.
    rec[8] = 255;  // a left margin B never sets: the bounds become 252..260
    install(kwExe(rec));
    // 256 lies between 252 and 260 but does not fit in a byte and would be stored as 0, so it must
    // be refused. 253 is then typed over the 252 offered again, and is taken.
    auto& con = runUntilInputEnds(std::string("c") + kCtrlG + kCtrlG + kCtrlG + "256\n" + "253\n");
    EXPECT_EQ(menuPart(con.rows())[2], menuRows(255, 253, 62, true, false)[2]);
    // The same refusal, stopped one answer earlier to see the field. The prompt prints the bounds
    // as computed, the larger one first.
    auto& refused = runUntilInputEnds(std::string("c") + kCtrlG + kCtrlG + kCtrlG + "256\n");
    EXPECT_EQ(refused.rows()[12], atColumn(17, "Enter right margin (260-252): 252"));
}

TEST_F(KwsetDialogue, FieldIsDrawnInPlaceWithItsCursor) {
    install(kwExe());
    auto& con = runUntilInputEnds(std::string("d") + kCtrlV + "1");
    // Insert switched on: "1" before "62", the cursor after it.
    EXPECT_EQ(con.rows()[12], atColumn(17, "Enter page length (10-200): 162"));
    // The prompt is 28 characters long with its blank, so the field starts at 45 and the cursor
    // stands at 46, behind the inserted 1.
    EXPECT_EQ(con.whereX(), 17 + 28 + 1);
    EXPECT_EQ(con.attrAt(17 + 28, 13), 0x07);
}

TEST_F(KwsetDialogue, InsertToggleIsOffAtEveryCommandsStart) {
    install(kwExe());
    // Insert on for B; then D starts in overstrike again.
    EXPECT_EQ(run(std::string("b") + kCtrlV + "2\n" + "d1\nq"), 0);
    // With insert on, 2 goes before the 1 and gives 21. In overstrike, 1 replaces the 6 of "62"
    // and gives 12; had insert stayed on, the answer would be 162, also within the bounds, so only
    // the value shows the difference.
    EXPECT_EQ(menuPart(lines(lastMenu(pages_))), menuRows(21, 252, 12, true, false));
}

TEST_F(KwsetDialogue, ColourMenuScreen) {
    install(kwExe());
    // Changes the status background from 2 to 7, so the screen checked is one redrawn after a
    // command: both the sample line and the number beside B must follow.
    auto& con = runUntilInputEnds("ab7\n");
    auto rows = con.rows();
    EXPECT_EQ(rows[0], atColumn(23, "Change CGA/EGA/VGA Display Colors"));
    EXPECT_EQ(rows[2], atColumn(11, "0 = Black    4 = Red         8 = Dark Gray     12 = Lite Red"));
    EXPECT_EQ(rows[3], atColumn(11, "1 = Blue     5 = Magenta     9 = Lite Blue     13 = Lite Magenta"));
    EXPECT_EQ(rows[4], atColumn(11, "2 = Green    6 = Brown      10 = Lite Green    14 = Yellow"));
    EXPECT_EQ(rows[5], atColumn(11, "3 = Cyan     7 = Lite Gray  11 = Lite Cyan     15 = White"));
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(rows[7], atColumn(28, "      Status Line"));
    EXPECT_EQ(rows[8], atColumn(28, "          File"));
    EXPECT_EQ(rows[9], atColumn(28, "       Block Mark"));
    // Background 7 under the status line's white text: 7Fh.
    for (int col = 28; col < 28 + 24; ++col) {
        ASSERT_EQ(con.attrAt(col, 8), 0x7F) << col;
        ASSERT_EQ(con.attrAt(col, 9), 0x1F) << col;
        ASSERT_EQ(con.attrAt(col, 10), 0x4F) << col;
    }
    // The samples are 24 columns wide, 28 to 51; the columns on either side keep the normal
    // colour.
    EXPECT_EQ(con.attrAt(27, 8), 0x07);
    EXPECT_EQ(con.attrAt(52, 8), 0x07);
    const std::vector<std::string> items = {
        atColumn(19, "A  Status Line Text (Orig = 15):      15"),
        atColumn(19, "B  Status Line Background (Orig = 2):  7"),
        atColumn(19, "C  File Text (Orig = 15):             15"),
        atColumn(19, "D  File Background (Orig = 1):         1"),
        atColumn(19, "E  Block Mark Text (Orig = 15):       15"),
        atColumn(19, "F  Block Mark Background (Orig = 4):   4"),
        atColumn(19, "G  Set Original Color Defaults"),
        atColumn(19, "H  Set Colors For Laptop LCD Or Plasma Displays"),
        atColumn(19, "Q  Quit This Submenu"),
    };
    // Indexes 11 to 19, which are screen rows 12 to 20.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 11, rows.begin() + 20), items);
    EXPECT_EQ(rows[21], atColumn(20, "Choice:"));
    // "Choice:" ends at column 26, and here two columns stay free before the cursor, against one
    // in the main menu.
    EXPECT_EQ(con.whereX(), 29);
    EXPECT_EQ(con.whereY(), 22);
}

TEST_F(KwsetDialogue, ColourCommandsSetTheirAttributes) {
    install(kwExe());
    // Expected bytes for file, status and block, text in the low four bits and background above
    // them. "a14" puts 14 into the status text and keeps background 2: 2Fh becomes 2Eh. "d4"
    // replaces only the file background: 1Fh becomes 4Fh.
    struct Case {
        std::string keys;
        std::uint8_t file, status, block;
    } cases[] = {
        {"a14\n", 0x1F, 0x2E, 0x4F},
        {"c\n", 0x10, 0x2F, 0x4F},
        {"d4\n", 0x4F, 0x2F, 0x4F},
        {"e0\nf7\n", 0x1F, 0x2F, 0x70},
        {"a1\nb3\ng", 0x1F, 0x2F, 0x4F},
        {"f9\n3\n", 0x1F, 0x2F, 0x3F},  // 9 refused, 3 accepted
        {"zh", 0x07, 0x70, 0x70},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        fresh.write("KW.EXE", kwExe());
        // The case's keys run inside the colour menu; the tail leaves it, updates, answers the
        // wait and quits. Checking the file rather than the screen proves that the colours reach
        // their own offsets.
        platform::VirtualConsole con("a" + c.keys + "qxzq");
        EXPECT_EQ(editset::runKwset(con), 0) << c.keys;
        EXPECT_EQ(con.unreadInput(), 0u) << c.keys;
        std::string now = fresh.read("KW.EXE");
        EXPECT_EQ(byteAt(now, kRecordAt + 14), c.file) << c.keys;
        EXPECT_EQ(byteAt(now, kRecordAt + 15), c.status) << c.keys;
        EXPECT_EQ(byteAt(now, kRecordAt + 16), c.block) << c.keys;
    }
}

TEST_F(KwsetDialogue, BackgroundClearsTheBlinkBit) {
    Bytes17 rec = kFactory;
    // The upper four bits are Ah: blink (8) plus background 2. The menu shows them together as 10,
    // a number that is not offered as a background.
    rec[15] = 0xAF;  // blinking white on green
    install(kwExe(rec));
    auto& con = runUntilInputEnds("a");
    EXPECT_EQ(con.rows()[12], atColumn(19, "B  Status Line Background (Orig = 2): 10"));
    EXPECT_EQ(con.attrAt(28, 8), 0xAF);
    auto& after = runUntilInputEnds("ab2\n");
    // Background 2 as before, so the blink bit is all that separates 2Fh from AFh.
    EXPECT_EQ(after.attrAt(28, 8), 0x2F);
}

// The update's failures, with KW.EXE changed while the menu waits.
class KwsetUpdateFailure : public KwsetDialogue {
protected:
    using Hooks = std::vector<std::pair<std::size_t, std::function<void()>>>;
    // Builds the console from its two halves, because the keys have to be HookedKeys. It is local
    // to this call, so live_ is set just for the session, and snapshot may be used only from
    // inside a hook.
    int runWithHooks(const std::string& script, Hooks hooks) {
        platform::Console con(std::make_unique<HookedKeys>(script, std::move(hooks)),
                              std::make_unique<platform::RecordingDisplay>());
        live_ = &con;
        int status = editset::runKwset(con);
        live_ = nullptr;
        return status;
    }
    // The screen as it is now, from inside a hook.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> rows;
        // Screen rows count from 1, while the vector counts from 0: row 13 is index 12.
        for (int r = 1; r <= 25; ++r) rows.push_back(platform::rowUtf8(live_->screen(), r));
        return rows;
    }
    platform::Console* live_ = nullptr;
};

TEST_F(KwsetUpdateFailure, ReadOnlyFileReportsItsCodeAndXCanBeTriedAgain) {
    install(kwExe());
    // a h q: laptop colours; x fails, z for the wait; x succeeds, z; q.
    std::vector<std::string> failed, menuAgain, done;
    // Hook 3 runs before the first x, after the record was loaded from a writable file. Hook 4
    // sees the failure report waiting for its key, hook 5 the menu before the second x, where the
    // file becomes writable again, and hook 6 the success report.
    int status = runWithHooks("ahqxzxzq", {{3, [&] { setMode(dir_, "KW.EXE", 0444); }},
                                           {4, [&] { failed = snapshot(); }},
                                           {5,
                                            [&] {
                                                menuAgain = snapshot();
                                                EXPECT_EQ(kw(), original_);
                                                setMode(dir_, "KW.EXE", 0644);
                                            }},
                                           {6, [&] { done = snapshot(); }}});
    // The status follows the last update, so the earlier failure does not count.
    EXPECT_EQ(status, 0);
    ASSERT_EQ(failed.size(), 25u);
    EXPECT_EQ(failed[12], atColumn(17, "Updating KW defaults.  5 Update unsucessful."));
    EXPECT_EQ(failed[13], atColumn(17, "Press any key to continue."));
    ASSERT_EQ(menuAgain.size(), 25u);
    EXPECT_EQ(menuPart(menuAgain), menuRows(1, 252, 62, true, false));
    EXPECT_EQ(menuAgain[12], atColumn(17, "Choice:"));
    ASSERT_EQ(done.size(), 25u);
    EXPECT_EQ(done[12], atColumn(17, "Updating KW defaults.  Done."));
    // The laptop colours chosen before the failed update are still in memory, and the second x
    // writes them.
    EXPECT_EQ(byteAt(kw(), kRecordAt + 15), 0x70);
}

TEST_F(KwsetUpdateFailure, RecordMovedOrGoneIs1000AndNothingWritten) {
    // The update must find the record exactly where it was loaded. A shift by one byte either way
    // already refuses it, although the signature is present and could be found by a new search.
    struct Case {
        const char* what;
        std::string changed;
    } cases[] = {
        {"moved one byte on", kwExe(kFactory, kRecordAt + 1)},
        {"moved one byte back", kwExe(kFactory, kRecordAt - 1)},
        {"gone", kwExe(kFactory, kFileSize)},
        {"file cut short before it", kwExe().substr(0, kRecordAt)},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        fresh.write("KW.EXE", kwExe());
        std::vector<std::string> failed;
        // The session loads the normal file; hook 3 replaces it just before x is read.
        int status = runWithHooks("ahqxzq", {{3, [&] { fresh.write("KW.EXE", c.changed); }},
                                             {4, [&] { failed = snapshot(); }}});
        EXPECT_EQ(status, 1) << c.what;  // the run's last update failed
        ASSERT_EQ(failed.size(), 25u) << c.what;
        EXPECT_EQ(failed[12], atColumn(17, "Updating KW defaults.  1000 Update unsucessful.")) << c.what;
        // Compared with the replaced contents, so even a partial write would show.
        EXPECT_EQ(fresh.read("KW.EXE"), c.changed) << c.what;
    }
}

TEST_F(KwsetUpdateFailure, FileRemovedBeforeTheUpdateIsCode2) {
    install(kwExe());
    std::vector<std::string> failed;
    // Position 0 is the first key at the main menu, by which time the record has been loaded; the
    // file is therefore missing only for the update.
    int status = runWithHooks("xzq", {{0, [&] { std::filesystem::remove(dir_.path() + "/KW.EXE"); }},
                                      {1, [&] { failed = snapshot(); }}});
    EXPECT_EQ(status, 1);
    ASSERT_EQ(failed.size(), 25u);
    EXPECT_EQ(failed[12], atColumn(17, "Updating KW defaults.  2 Update unsucessful."));
    // The update must not create a new KW.EXE in place of the one removed.
    EXPECT_FALSE(dir_.exists("KW.EXE"));
}

}  // namespace
