// Choice 3: the record screen, its corrections, and the raw data file.
#include "common/format.h"
#include "entry/entry.h"
#include "platform/files/dosname.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/records.h"

namespace entry {

namespace {
constexpr int kQuestionRow = 24;
// Ten columns of name and one blank: in a cell that starts at column 17, the value starts at
// column 28.
constexpr int kValueOffset = 11;  // from the cell's start
}  // namespace

// A good value returns at once and leaves the screen alone. For a bad one the message covers six
// columns from the blank after the name, is shown for a while and is then wiped, taking the echoed
// value with it. In the fifth cell, from column 65, it fills columns 75 to 80.
bool Entry::CheckValue(std::string_view value, int col, int row) {
    if (survey::isEntryValue(value)) return true;
    con_.gotoXY(col + 10, row);
    con_.bell();
    con_.write("ERROR!");
    con_.writeLine();
    con_.delay(survey::kMessageMs);
    con_.gotoXY(col + 10, row);
    con_.write(std::string(6, ' '));
    con_.gotoXY(col + 11, row);
    return false;
}

// Paints the full width of the cell, with the value padded or cut to its field, so nothing of a
// longer earlier text remains.
void Entry::drawRecordCell(int i, const std::string& value) {
    const Position p = recordCellPosition(i);
    survey::paintFieldAt(con_, p.col, p.row, st_.names[static_cast<std::size_t>(i - 1)], 10,
                         survey::kRecordNameColours);
    survey::NormalColours(con_);
    con_.write(" " + common::padCut(value, survey::kMaxValueLength));
}

// Fills values, which must hold st_.n elements, and returns only when the record has been added to
// st_.recordLines. Corrections and a refused record both lead back to the closing question.
void Entry::typeRecord(std::vector<std::string>& values) {
    con_.clearScreen();
    // The record in hand is not in the list yet, hence the one added: with two stored, the screen
    // says record 3.
    const std::size_t number = st_.recordLines.count() + 1;
    con_.writeLine("RECORD " + common::integer(static_cast<long long>(number), 3));
    for (int i = 1; i <= st_.n; ++i) {
        const Position p = recordCellPosition(i);
        for (;;) {
            survey::paintFieldAt(con_, p.col, p.row, st_.names[static_cast<std::size_t>(i - 1)], 10,
                                 survey::kRecordNameColours);
            survey::NormalColours(con_);
            con_.write(" ");
            platform::HelpScope help(con_, {"The value of " + st_.names[static_cast<std::size_t>(i - 1)] +
                                                " in this record: a number of up to 5 characters (a minus "
                                                "sign, digits, one point)."});
            const std::string typed = answer(10);
            if (!CheckValue(typed, p.col, p.row)) continue;
            // Only a value that passed CheckValue is stored, so the list never takes a refused
            // one.
            values[static_cast<std::size_t>(i - 1)] = typed;
            break;
        }
    }
    for (;;) {
        con_.gotoXY(1, kQuestionRow);
        const std::string question =
            "Record " + std::to_string(number) + " complete.  Are all entries correct   [Y]es  [N]o   ";
        if (!survey::askYesNo(con_, question, survey::Repeat::KeyOnly, true)) {
            correct(values);
            continue;
        }
        // A reader takes 255 characters of a line: the last values would be lost.
        if (st_.recordLines.add(values) == survey::RecordLines::Refused::TooLong) {
            con_.gotoXY(1, kQuestionRow);
            con_.clearEol();
            survey::timedMessage(con_, 1, kQuestionRow,
                                 "The record is over " + std::to_string(survey::kMaxRecordLine) +
                                     " characters: shorten a value");
            // Back to the question with the values kept. Answering N there leads to correct, where
            // one of them can be shortened.
            continue;
        }
        return;
    }
}

// Changes one value of the record on the screen. It asks until a name matches, then takes a single
// new value; if that is refused, the old one stays and the caller's question comes round again.
void Entry::correct(std::vector<std::string>& values) {
    int k = 0;
    for (;;) {
        con_.gotoXY(1, kQuestionRow);
        con_.clearEol();
        con_.write("Variable Name to correct ? ");
        const std::string name = platform::upperAscii(answer(27));
        // k doubles as the found mark, with 0 for no match, and the search stops at the first hit.
        // The typed name was upper-cased because the stored names are.
        for (int i = 1; i <= st_.n && k == 0; ++i)
            if (st_.names[static_cast<std::size_t>(i - 1)] == name) k = i;
        if (k != 0) break;
        con_.gotoXY(1, kQuestionRow);
        con_.clearEol();
        con_.bell();
        con_.write(name + " not found - choose again ..");
        con_.delay(survey::kMessageMs);
    }
    // Starting at column 40 keeps the chosen name visible on the left of the same row.
    con_.gotoXY(40, kQuestionRow);
    con_.clearEol();
    con_.write("Correct entry ? ");
    const std::string typed = answer(10);
    const Position p = recordCellPosition(k);
    con_.gotoXY(p.col + kValueOffset, p.row);
    // Blanks go first because a shorter value would leave old digits behind: 12 written over 34567
    // would read 12567.
    con_.write(std::string(survey::kMaxValueLength, ' '));
    con_.gotoXY(p.col + kValueOffset, p.row);
    con_.write(typed);
    // The message goes beside the name as during entry (ten columns further
    // on it would leave the screen from the fifth column), and the cell then
    // shows the value it keeps rather than the one refused.
    if (CheckValue(typed, p.col, p.row)) values[static_cast<std::size_t>(k - 1)] = typed;
    else drawRecordCell(k, values[static_cast<std::size_t>(k - 1)]);
}

void Entry::writeDataFile() {
    con_.clearScreen();
    titleBlock();
    saveAs("Specify filename to which you want to write the data",
           [this](std::string_view name) { return st_.recordLines.write(name); });
}

// Needs variable names, and asks for a labels file when there are none; ESC there returns with the
// earlier records untouched. Otherwise a new pass begins, and however it ends the data file is
// written.
void Entry::enterRecords() {
    if (st_.firstNameEmpty() && !RetrieveLabelsFile()) return;
    st_.recordLines.clear();
    // Sized only now because RetrieveLabelsFile may have just set st_.n. The list is reused for
    // each record, which is sound because typeRecord replaces every value before it adds the
    // record.
    std::vector<std::string> values(static_cast<std::size_t>(st_.n));
    for (;;) {
        typeRecord(values);
        con_.gotoXY(1, kQuestionRow);
        con_.clearEol();
        // Tested after the record was added, so the last one is kept and only the offer of another
        // is dropped.
        if (st_.recordLines.full()) {
            con_.bell();
            con_.write("Record " + std::to_string(survey::kMaxEntryRecords) +
                       " is the last of this pass.  Press ENTER to write the file ");
            survey::waitForEnter(con_);
            break;
        }
        if (!survey::askYesNo(con_, "Another record    [Y]es  [N]o  ", survey::Repeat::KeyOnly)) break;
    }
    writeDataFile();
}

}  // namespace entry
