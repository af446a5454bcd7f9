// PX-ENTRY: a survey set up by hand. The variables are named in a grid,
// given a variable label and value labels, and the records typed on a screen
// of their own; the labels file and the raw data file are written from what
// was typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"
#include "survey/labelsfile.h"
#include "survey/records.h"

namespace entry {

using platform::Console;

constexpr std::string_view kModuleName = "PX-ENTRY";

// Screen positions, 1-based.
struct Position {
    int col = 0;
    int row = 0;
    bool operator==(const Position&) const = default;
};
// Variable i's entry box in the name grid.
Position nameBoxPosition(int i);
// Variable i's cell on the record screen (its name; the value follows 11 columns on).
Position recordCellPosition(int i);

// A whole number as the questions take it: blanks before it, a sign, digits
// and nothing else.
std::optional<long long> wholeNumber(std::string_view text);

// What the module keeps for its whole run.
struct EntryState {
    std::vector<std::string> names;  // the name list, MaxVariables long
    int n = 0;                       // number of variables
    survey::LabelsLines labelsLines;
    survey::RecordLines recordLines;  // of the current pass

    EntryState();
    bool firstNameEmpty() const { return names.front().empty(); }
    // Variables 1 to n in order.
    std::vector<std::string> variables() const;
};

class Entry {
public:
    explicit Entry(Console& con) : con_(con) {}

    // The menu until X.
    int run();

    // Menu choices 1, 2 and 3.
    void enterNames();
    void enterLabels();
    void enterRecords();

    // The checks of the name rules on the name of variable i; each shows its
    // message and returns false when it rejects the name. CheckNameUnique
    // compares with variables 1 to i - 1 at entry, with all other variables
    // 1 to n when a name is changed.
    bool CheckNameLegal(int i, std::string_view name);
    bool CheckNameUnique(int i, std::string_view name, bool changing);

    // Asks for a file name until the labels lines are written whole.
    void WriteLabelsFile();
    // Asks for a labels file until one gives the names; false when the user
    // leaves with ESC instead.
    bool RetrieveLabelsFile();

    // The value test; shows "ERROR!" beside the value at the cell starting
    // at col and returns false when it refuses the value.
    bool CheckValue(std::string_view value, int col, int row);

    EntryState& state() { return st_; }
    const EntryState& state() const { return st_; }

private:
    // A typed answer; ESC alone, the console's way out of a question, is
    // taken as nothing typed, so that it never lands in a file or its name.
    std::string answer(std::size_t maxLen);
    void showMenu();
    int askVariableCount();
    void modifyLoop();
    void redrawNameCell(int i, int blanks);
    bool askValueLabelCount(int i, long long& count);
    void titleBlock();
    void writeFailed();
    // Asks for a file name until write(name) succeeds (0), then tells so.
    void saveAs(std::string_view question, const std::function<int(std::string_view)>& write);
    void recordScreen();
    void typeRecord(std::vector<std::string>& values);
    void correct(std::vector<std::string>& values);
    void drawRecordCell(int i, const std::string& value);
    void writeDataFile();
    void askFileName(std::string_view firstLine);

    Console& con_;
    EntryState st_;
};

// The whole program.
int runEntry(Console& con);

}  // namespace entry
