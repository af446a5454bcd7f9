#include "editset/kwset.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/format.h"
#include "editset/field.h"
#include "editset/kwfile.h"
#include "platform/files/dosname.h"

namespace editset {

namespace {

using platform::Console;

constexpr std::uint8_t kNormal = 0x07;
const std::string kTitle = "Text Editor KW 2.5 Default Modification Program";

std::string blanks(std::size_t n) { return std::string(n, ' '); }

void at(Console& con, int col, int row, std::string_view text) {
    con.gotoXY(col, row);
    con.write(text);
}

// Reads keys until one of the two letters comes (either case).
int readChoice(Console& con, int a, int b) {
    // Both letters must be given as capitals, because the key is converted to upper case before it
    // is compared.
    platform::HelpScope help(con, {std::string(1, static_cast<char>(a)) + " or " + std::string(1, static_cast<char>(b)) +
                                       " answers it; other keys are not taken.",
                                   "ESC does nothing here."});
    for (;;) {
        int k = platform::upperKey(con.readKey());
        if (k == a || k == b) return k;
    }
}

void showCursor(Console& con, const DefaultsRecord& r) {
    con.setCursorShape(blockCursor(r) ? platform::CursorShape::Block : platform::CursorShape::Underline);
}

}  // namespace

// The field starts wherever the cursor stands, so the caller writes its prompt first. An answer
// that isn't a number within the bounds starts the question again from the original value;
// insertMode belongs to the caller and keeps its setting across attempts.
int readNumber(Console& con, int a, int b, int value, bool& insertMode) {
    const NumberBounds bounds = numberBounds(a, b);
    const int col = con.whereX(), row = con.whereY();
    platform::HelpScope help(con, {"A whole number from " + std::to_string(a) + " to " + std::to_string(b) +
                                       "; one outside them is asked again.",
                                   "ESC puts the field back as it started.",
                                   "Type the number into the field and end it with ENTER; Left, Right, "
                                   "Home, End, Del, BACKSPACE and Ins edit it."});
    for (;;) {
        FieldEditor ed(fieldText(value), bounds.width, insertMode);
        // May exceed the width of the bounds when the starting text is longer. The text never
        // grows past it, so the subtraction in draw can't go below zero.
        const std::size_t columns = ed.columns();
        auto draw = [&](const std::string& text) {
            con.writeAt(col, row, text + blanks(columns - text.size()), con.screen().attr());
        };
        do {
            // The whole field is drawn each time, padded with blanks, so that characters just
            // deleted disappear.
            draw(ed.text());
            con.gotoXY(col + static_cast<int>(ed.cursor()), row);
        } while (ed.key(con.readKey()) == FieldEditor::Result::Editing);
        // Blanks the field before the accepted number is written or the question starts again;
        // otherwise leading zeros, as in "007", would leave digits behind the shorter "7".
        draw({});
        if (auto v = acceptNumber(ed.text(), bounds)) {
            at(con, col, row, std::to_string(*v));
            return *v;
        }
    }
}

// Changes the caller's record directly, and leaving with Q doesn't undo anything; the file is
// untouched until X is chosen in the main menu.
void colourMenu(Console& con, DefaultsRecord& r) {
    con.clearScreen();
    at(con, 23, 1, "Change CGA/EGA/VGA Display Colors");
    con.gotoXY(1, 3);
    for (std::string_view legend : {"0 = Black    4 = Red         8 = Dark Gray     12 = Lite Red",
                                    "1 = Blue     5 = Magenta     9 = Lite Blue     13 = Lite Magenta",
                                    "2 = Green    6 = Brown      10 = Lite Green    14 = Yellow",
                                    "3 = Cyan     7 = Lite Gray  11 = Lite Cyan     15 = White"}) {
        con.write(blanks(10));
        con.writeLine(legend);
    }
    con.writeLine();
    // Lives as long as this submenu, so an insert setting chosen in one colour question carries
    // over to the next.
    bool insertMode = false;
    for (;;) {
        // The three samples are painted in the record's present attributes, so each pass of the
        // loop shows the effect of the last change.
        con.writeAt(28, 8, "      Status Line       ", r.statusAttr);
        con.writeAt(28, 9, "          File          ", r.fileAttr);
        con.writeAt(28, 10, "       Block Mark       ", r.blockAttr);
        struct Item {
            const char* text;
            int value;
        };
        // Built anew on each pass, because the values are copied out of the attributes and would
        // otherwise go stale.
        const Item items[] = {
            {"A  Status Line Text (Orig = 15):      ", textColourOf(r.statusAttr)},
            {"B  Status Line Background (Orig = 2): ", backgroundOf(r.statusAttr)},
            {"C  File Text (Orig = 15):             ", textColourOf(r.fileAttr)},
            {"D  File Background (Orig = 1):        ", backgroundOf(r.fileAttr)},
            {"E  Block Mark Text (Orig = 15):       ", textColourOf(r.blockAttr)},
            {"F  Block Mark Background (Orig = 4):  ", backgroundOf(r.blockAttr)},
        };
        int row = 12;
        for (const Item& item : items) at(con, 19, row++, item.text + common::integer(item.value, 2));
        at(con, 19, 18, "G  Set Original Color Defaults");
        at(con, 19, 19, "H  Set Colors For Laptop LCD Or Plasma Displays");
        at(con, 19, 20, "Q  Quit This Submenu");
        // The blanks wipe what the last question left on this row, since only the samples, items
        // and this line are redrawn, not the whole screen.
        at(con, 20, 22, "Choice:" + blanks(50));
        con.gotoXY(29, 22);
        // The help object lives only inside the lambda, so it is gone before readNumber sets up
        // its own.
        int k = [&] {
            platform::HelpScope help(con, {"A to F change a colour, G and H set a palette, Q goes back to the main "
                                           "menu; other keys are not taken.",
                                           "ESC does nothing here."});
            return platform::upperKey(con.readKey());
        }();
        // Echoes printable characters only; control and extended keys have codes outside this
        // range.
        if (k >= ' ' && k < 0x7F) con.write(std::string(1, static_cast<char>(k)));

        // Stays null for keys other than A to F, which then skip the question and go round to the
        // redraw.
        std::uint8_t* attr = nullptr;
        switch (k) {
        case 'A': case 'B': attr = &r.statusAttr; break;
        case 'C': case 'D': attr = &r.fileAttr; break;
        case 'E': case 'F': attr = &r.blockAttr; break;
        // The pause leaves the echoed letter on the screen for a moment before the next pass wipes
        // it.
        case 'G': setColours(r, kOriginalColours); con.delay(250); break;
        case 'H': setColours(r, kLaptopColours); con.delay(250); break;
        case 'Q': return;
        default: break;
        }
        if (!attr) continue;
        // A, C and E set a text colour from 0 to 15, the others a background from 0 to 7. The
        // field starts at 0, which is shown empty, so ENTER alone chooses black and doesn't keep
        // the present colour.
        if (k == 'A' || k == 'C' || k == 'E') {
            at(con, 20, 22, "Enter text color number (0-15): ");
            *attr = withTextColour(*attr, readNumber(con, 0, 15, 0, insertMode));
        } else {
            at(con, 20, 22, "Enter background color number (0-7): ");
            *attr = withBackground(*attr, readNumber(con, 0, 7, 0, insertMode));
        }
    }
}

namespace {

void mainMenu(Console& con, const DefaultsRecord& r) {
    con.clearScreen();
    at(con, 16, 1, kTitle);
    const std::string lines[] = {
        "A   Change CGA/EGA/VGA Display Colors",
        "B   Left Margin  (Orig = 1)     " + blanks(18) + common::integer(r.leftMargin, 3),
        "C   Right Margin (Orig = 252)   " + blanks(18) + common::integer(r.rightMargin, 3),
        "D   Page Length  (Orig = 62)    " + blanks(18) + common::integer(r.pageLength, 3),
        std::string("E   Insert (Orig) or Overstrike                ") + (insertMode(r) ? " Insert" : "OvrStrike"),
        std::string("F   Underline (Orig) or Block Cursor           ") + (blockCursor(r) ? "  Block" : "Underline"),
        "G   Set Original Defaults (Except Color)",
        "X   Update KW.EXE",
        "Q   Quit",
    };
    int row = 3;
    // The nine lines fill rows 3 to 11, clear of the choice on row 13.
    for (const std::string& l : lines) at(con, 12, row++, l);
    at(con, 17, 13, "Choice: ");
}

// X: writes the record; true when it was written.
bool update(Console& con, std::int64_t offset, const DefaultsRecord& r) {
    con.write("Updating KW defaults.  ");
    // The code is 0, an error code from the file operations, or kSignatureMoved when the record is
    // no longer at the offset it was loaded from.
    int code = updateFile(offset, r);
    if (code == 0) con.writeLine("Done. ");
    else con.writeLine(std::to_string(code) + " Update unsucessful.");
    at(con, 17, con.whereY(), "Press any key to continue.");
    // Waits for a key because the main menu clears the screen right after the return, and the
    // outcome would be lost.
    con.readKey();
    return code == 0;
}

}  // namespace

int runKwset(Console& con) {
    con.setProgramHelp({"PX-KWSET: changes the start-up defaults stored in the KW editor's KW.EXE",
                        "Q at the main menu ends PX-KWSET (X writes the changes to KW.EXE "
                        "first); Ctrl-C ends it at once, and changes not yet written with X "
                        "are lost."});
    // Checked before the screen is touched, so the message appears in the user's own screen. The
    // test opens the file for writing too, so a file that can only be read also ends here.
    if (!fileExists()) {
        con.write("KW.EXE not found.  Must be in same drive/directory as ");
        con.writeLine("KWSET.EXE.  Quit program.");
        return 1;
    }
    // Taken before the first change of attribute, so that Q can put it back.
    const std::uint8_t startAttr = con.screen().attr();
    con.screen().setAttr(kNormal);
    con.clearScreen();
    at(con, 16, 1, kTitle);
    at(con, 22, 3, "Loading current defaults from KW.EXE");
    auto loaded = loadRecord();
    if (!loaded) {
        at(con, 8, 5, "Unable to load defaults, KW.EXE may be wrong version or ");
        con.writeLine("corrupted.");
        return 1;
    }
    // A working copy: the menus change r, while loaded keeps the offset that X needs.
    DefaultsRecord r = loaded->record;
    showCursor(con, r);
    // Follows the latest X only: a failure followed by a successful retry ends with status 0, and
    // so does leaving without any X.
    bool lastUpdateFailed = false;
    for (;;) {
        mainMenu(con, r);
        int k = [&] {
            platform::HelpScope help(con, {"A to G change a default, X writes them to KW.EXE, Q quits; other "
                                           "keys are not taken.",
                                           "ESC does nothing here."});
            return platform::upperKey(con.readKey());
        }();
        // Back to the start of the choice line, so that the command's prompt is written over
        // "Choice: ".
        con.gotoXY(17, 13);
        // Starts afresh for each command, so every field opened from the main menu begins by
        // overtyping.
        bool insertMode = false;
        switch (k) {
        case 'A': colourMenu(con, r); break;
        case 'B':
            con.write("Enter left margin (1-75): ");
            r.leftMargin = static_cast<std::uint8_t>(readNumber(con, 1, 75, r.leftMargin, insertMode));
            break;
        case 'C': {
            // The right margin has to lie at least 5 columns beyond the left: 1 gives 6 to 252,
            // and 75 gives 80 to 252.
            const int least = r.leftMargin + 5;
            con.write("Enter right margin (" + std::to_string(least) + "-252): ");
            // A left margin above 247 read from the file swaps the bounds;
            // the answer must still fit the record's byte, not wrap round.
            r.rightMargin = static_cast<std::uint8_t>(readNumber(con, std::min(least, 255), 252, r.rightMargin, insertMode));
            break;
        }
        case 'D':
            con.write("Enter page length (10-200): ");
            r.pageLength = static_cast<std::uint8_t>(readNumber(con, 10, 200, r.pageLength, insertMode));
            break;
        case 'E':
            con.write("Enter (I) Insert mode or (O) Overstrike mode: ");
            r.typingMode = readChoice(con, 'I', 'O') == 'I' ? kInsert : kOverstrike;
            break;
        case 'F':
            con.write("Enter (B) Block cursor or (U) Underline cursor: ");
            r.cursorShape = readChoice(con, 'B', 'U') == 'B' ? kBlockCursor : kUnderlineCursor;
            // Applies the new shape to this program's own cursor at once, as a preview of the
            // setting.
            showCursor(con, r);
            break;
        case 'G':
            setOriginalNonColour(r);
            // The cursor shape is among the defaults that may have just changed, so the screen has
            // to follow.
            showCursor(con, r);
            break;
        // Writes to the offset found at load; updateFile looks for the signature there again
        // before it writes.
        case 'X': lastUpdateFailed = !update(con, loaded->offset, r); break;
        case 'Q':
            con.screen().setAttr(startAttr);
            con.clearScreen();
            return lastUpdateFailed ? 1 : 0;
        default: break;
        }
        // The menu is cleared and drawn again at once, which blanks the
        // choice line too; blanking it first would only take the command's
        // outcome out of a batch transcript.
    }
}

}  // namespace editset
