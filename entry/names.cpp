// The name grid: choice 1 and its modify loop.
#include "common/format.h"
#include "entry/entry.h"
#include "platform/files/dosname.h"
#include "survey/conventions.h"
#include "survey/dialogue.h"
#include "survey/labels.h"
#include "survey/records.h"

namespace entry {

namespace {
// Messages of the name grid.
constexpr int kMessageCol = 40, kMessageRow = 3;
// Every variable is a field of a record, and a record holds 50 values.
constexpr int kMaxGridVariables = static_cast<int>(survey::kMaxRecordValues);

// Cuts first and then upper-cases, so names are compared without regard to case. With the limit of
// 10, "weightgroups" becomes "WEIGHTGROU", and two long names with the same first ten letters
// collide.
std::string typedName(std::string_view answer) {
    return platform::upperAscii(answer.substr(0, survey::kMaxNameLength));
}
}  // namespace

int Entry::askVariableCount() {
    for (;;) {
        con_.write("Number of variables ? ");
        platform::HelpScope help(con_, {"How many variables the survey has: a whole number from 1 to " +
                                            std::to_string(kMaxGridVariables) + "."});
        const auto n = wholeNumber(answer(10));
        // The range is tested on the long long, so the narrowing to int cannot lose anything.
        if (n && *n >= 1 && *n <= kMaxGridVariables) return static_cast<int>(*n);
        survey::timedMessage(con_, kMessageCol, kMessageRow,
                             "Give a number from 1 to " + std::to_string(kMaxGridVariables));
        // The question stands on row 2, under the heading; the row is wiped so that it can be
        // asked again in the same place.
        con_.gotoXY(1, 2);
        con_.clearEol();
    }
}

// Repaints variable i's box with blanks in normal colours after it, then returns to the box's
// start in input colours. A caller can therefore write the name straight away.
void Entry::redrawNameCell(int i, int blanks) {
    const Position p = nameBoxPosition(i);
    con_.gotoXY(p.col, p.row);
    survey::DrawNameBox(con_);
    survey::NormalColours(con_);
    con_.write(std::string(static_cast<std::size_t>(blanks), ' '));
    survey::InputColours(con_);
    con_.gotoXY(p.col, p.row);
}

bool Entry::CheckNameLegal(int i, std::string_view name) {
    if (survey::isLegalName(name)) return true;
    // In the colours then current; the blanks in the normal ones.
    survey::timedMessage(con_, kMessageCol, kMessageRow, "Illegal Variable Name");
    redrawNameCell(i, 3);
    return false;
}

// Leaves the grid cell alone on a clash, unlike CheckNameLegal, which repaints it.
bool Entry::CheckNameUnique(int i, std::string_view name, bool changing) {
    // During entry, later slots may still hold names from an earlier run, so only those before i
    // count. In a change all n are final: for variable 2 of 3, names 1 and 3 are compared and 2 is
    // skipped, so retyping its own name is accepted.
    const int last = changing ? st_.n : i - 1;
    for (int k = 1; k <= last; ++k) {
        if (k == i || st_.names[static_cast<std::size_t>(k - 1)] != name) continue;
        survey::timedMessage(con_, kMessageCol, kMessageRow, "Variable name already in use");
        survey::InputColours(con_);
        return false;
    }
    return true;
}

void Entry::enterNames() {
    con_.clearScreen();
    con_.writeLine("Enter variable names [ max 10 characters ].  You may modify entries later");
    st_.n = askVariableCount();
    con_.writeLine();
    for (int i = 1; i <= st_.n; ++i) {
        con_.write(common::integer(i, 3) + " ");
        survey::DrawNameBox(con_);
        con_.write("  ");
    }
    survey::InputColours(con_);
    for (int i = 1; i <= st_.n; ++i) {
        std::string& slot = st_.names[static_cast<std::size_t>(i - 1)];
        for (;;) {
            const Position p = nameBoxPosition(i);
            con_.gotoXY(p.col, p.row);
            platform::HelpScope help(con_, {"The name of variable " + std::to_string(i) +
                                                ": up to 10 letters, digits or _, each name once; it is "
                                                "upper-cased."});
            // Stored before it is checked; a refused name stays in the slot only until the next
            // answer overwrites it, and the loop ends only with a name that passed.
            slot = typedName(answer(12));
            redrawNameCell(i, 3);
            con_.write(slot);
            // An empty answer just asks again, without the illegal name message.
            if (slot.empty()) continue;
            if (i > 1 && !CheckNameUnique(i, slot, false)) continue;
            if (!CheckNameLegal(i, slot)) continue;
            break;
        }
    }
    modifyLoop();
}

// Each round changes at most one variable, then comes back to the yes or no question; a No is the
// way out.
void Entry::modifyLoop() {
    for (;;) {
        con_.gotoXY(1, 24);
        if (!survey::askYesNo(con_, "Data Entry Complete    Modify any entries [Y]es [N]o ? ",
                              survey::Repeat::KeyOnly, true))
            return;
        int k = 0;
        for (;;) {
            con_.gotoXY(1, 24);
            con_.clearEol();
            con_.write("Variable Number ? ");
            const auto typed = wholeNumber(answer(10));
            // An answer that is no number is asked again silently; the message is kept for numbers
            // outside 1 to n.
            if (!typed) continue;
            if (*typed >= 1 && *typed <= st_.n) {
                k = static_cast<int>(*typed);
                break;
            }
            survey::timedMessage(con_, kMessageCol, kMessageRow,
                                 "Variable Number must be 1 to " + std::to_string(st_.n));
            survey::InputColours(con_);
        }
        con_.gotoXY(1, 24);
        con_.clearEol();
        con_.write("Variable Name ? ");
        const std::string name = typedName(answer(27));
        // A name left empty would erase the variable: it is refused as illegal.
        if (!CheckNameUnique(k, name, true)) continue;
        // An illegal name leaves the stored one unchanged. The lines below redraw the cell from
        // the list in both cases, which also refills the box that CheckNameLegal has just emptied.
        if (CheckNameLegal(k, name)) st_.names[static_cast<std::size_t>(k - 1)] = name;
        redrawNameCell(k, 2);
        con_.write(st_.names[static_cast<std::size_t>(k - 1)]);
    }
}

}  // namespace entry
