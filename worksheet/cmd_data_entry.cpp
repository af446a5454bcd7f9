// Data entry from the keyboard: SET, READ and NAME.
#include <string>
#include <vector>

#include "common/format.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/messages.h"
#include "worksheet/parse.h"
#include "worksheet/real6.h"
#include "worksheet/session.h"

namespace worksheet {

using common::fixed;
using common::integer;

namespace {

// A data line goes on while its first character is neither a blank nor
// above "@"; an empty line ends the entry as END does.
bool isDataLine(std::string_view line) {
    // Letters sort above "@", so "12 7" is data and "END" stops the entry. The cast keeps bytes of
    // 0x80 and up from comparing as negative numbers and passing the test.
    return !line.empty() && line[0] != ' ' && static_cast<unsigned char>(line[0]) <= '@';
}

std::string full(long long column) {
    return "ERROR!  C" + std::to_string(column) + " is full (" + std::to_string(MaxRows) +
           " values) - the rest of the data is not stored";
}

}  // namespace

// SET appends to the first listed column. n runs ahead of the column's count while lines are
// typed, and the count catches up after the last line. With 3 values present, the line "4 5" fills
// rows 4 and 5, the count becomes 5, and the echo shows those two rows.
void cmdSet(Session& s, const CommandRow&) {
    Output& out = s.out;
    if (s.cmd.columns.empty()) return s.refuse(Fault::noColumn);
    int c = static_cast<int>(s.cmd.column(0));
    Column& col = s.ws[c];
    const std::int64_t start = col.count();
    std::int64_t n = start;
    bool toldFull = false;
    for (;;) {
        out.write(colour::kLabel, "  DATA > ");
        std::string line = s.readLine(kCommandLineMax);
        if (!isDataLine(line)) break;
        std::vector<double> values;
        // A number starts at a digit, "." or "-" and its text runs to the next blank; other
        // characters are stepped over one at a time. "3 -4.5 x6" gives the pieces "3", "-4.5" and
        // "6".
        for (std::size_t i = 0; i < line.size();) {
            char ch = line[i];
            if (isDigit(ch) || ch == '.' || ch == '-') {
                std::size_t end = line.find(' ', i);
                if (end == std::string::npos) end = line.size();
                values.push_back(leadingNumber(std::string_view(line).substr(i, end - i)));
                i = end;
            } else {
                ++i;
            }
        }
        // The whole line is tested before a value is stored, so a refused line leaves n and the
        // cells alone and can be typed again in full.
        if (!allFitReal6(values)) {
            out.error(faultMessage(Fault::numberOutOfRange) + std::string(kReenterLine));
            continue;
        }
        for (double v : values) {
            // n is raised before the store, so the last row filled is MaxRows. Later values are
            // dropped with one message for the command, though prompting goes on.
            if (n < MaxRows) {
                col.setCell(++n, v);
            } else if (!toldFull) {
                toldFull = true;
                out.error(full(c));
            }
        }
    }
    // Until here the new cells lie beyond the column's count; this makes them part of the column.
    col.setCount(n);
    out.line();
    std::string text;
    for (std::int64_t r = start + 1; r <= n; ++r) {
        out.write(colour::kSummary, integer(r, 3) + ".");
        out.line(colour::kResult, fixed(col.cell(r), 11, 3));
    }
    out.colour(colour::kSummary);
    out.line();
    out.line(integer(n - start, 6) + " data items entered in C" + std::to_string(c));
    out.colour(colour::kResult);
}

// READ fills its columns side by side from row 1, one value per column on a line. Unlike SET it
// writes over what was there, but if no row is accepted the columns keep their contents.
void cmdRead(Session& s, const CommandRow&) {
    Output& out = s.out;
    std::vector<int> targets;
    // A range gives two inclusive bounds. C5 to C3 yields no targets and is reported below, while
    // a command with no columns at all returns without a message.
    if (s.cmd.range) {
        for (long long c = s.cmd.column(0); c <= s.cmd.column(1); ++c) targets.push_back(static_cast<int>(c));
    } else {
        for (long long c : s.cmd.columns) targets.push_back(static_cast<int>(c));
    }
    if (targets.empty()) {
        if (!s.cmd.columns.empty()) out.error(faultMessage(Fault::noColumn));
        s.flags.error = !s.cmd.columns.empty();
        return;
    }
    if (targets.size() > kMaxListed) {
        s.refuse("READ takes at most 10 columns - no data read");
        return;
    }
    const auto m = static_cast<int>(targets.size());
    std::int64_t r = 0;
    bool toldFull = false;
    out.write(colour::kLabel, "  DATA Row  1 > ");
    std::string line = s.readLine(kCommandLineMax);
    while (isDataLine(line)) {
        out.line();
        ParsedCommand row = ParseCommandLine("    " + line, s.ws);
        // A line that fails one of these tests leaves r unchanged, so the next prompt asks for the
        // same row number. With three targets, "1 2" is too few.
        if (row.valuesWritten < m) {
            out.error("Too few data items - re-enter line");
        } else if (row.valuesWritten > m) {
            out.error("Too many data items - re-enter line");
        } else if (!allFitReal6(row.values)) {
            out.error(faultMessage(Fault::numberOutOfRange) + std::string(kReenterLine));
        } else if (r >= MaxRows) {
            if (!toldFull) out.error(full(targets[0]));
            toldFull = true;
        } else {
            ++r;
            // The row is stored after it has passed the tests, and the counts move together, so
            // the targets stay equally long. A column listed twice keeps the later value.
            for (int k = 0; k < m; ++k) {
                Column& col = s.ws[targets[static_cast<std::size_t>(k)]];
                col.setCell(r, row.values[static_cast<std::size_t>(k)]);
                col.setCount(r);
            }
        }
        s.con.textColor(colour::kLabel);
        s.out.screen("  DATA Row " + integer(r + 1, 2) + " > ");
        line = s.readLine(kCommandLineMax);
    }
    s.con.textColor(colour::kSummary);
    s.out.screenLine();
    s.out.screenLine();
    s.out.screenLine(integer(r, 4) + " rows of data entered into C" + std::to_string(targets.front()) + "-C" +
                     std::to_string(targets.back()));
    s.con.textColor(colour::kResult);
}

void cmdName(Session& s, const CommandRow&) {
    Output& out = s.out;
    bool first = true;
    for (std::size_t k = 0; k < s.cmd.names.size(); ++k) {
        const QuotedName& q = s.cmd.names[k];
        // The k-th name belongs to the k-th column and needs more than k columns ahead of it. A
        // second name (k = 1) with one column before it is passed over.
        if (static_cast<int>(k) >= q.columnsBefore || k >= s.cmd.columns.size()) continue;
        int c = static_cast<int>(s.cmd.columns[k]);
        if (first) out.line();
        first = false;
        s.ws.nameColumn(c, q.text);
        // The name is read back from the column, so the line shows what the worksheet now holds
        // rather than what was typed.
        const std::string& shown = s.ws[c].displayName();
        out.line("C" + std::to_string(c) + " = " +
                 (shown == std::string(kNameWidth, ' ') ? std::string(" < blank >") : shown));
    }
}

}  // namespace worksheet
