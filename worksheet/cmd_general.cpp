// The general commands: INFO, HELP, PRINt, PRON, PROF, NOTE.
#include <algorithm>
#include <string>
#include <vector>

#include "common/format.h"
#include "platform/files/dosname.h"
#include "worksheet/commands.h"
#include "worksheet/handlers.h"
#include "worksheet/session.h"

namespace worksheet {

using common::fixed;
using common::integer;

namespace {

bool isX(int k) { return k == 'X' || k == 'x'; }

}  // namespace

// Walks the user columns once to list those that hold data, then counts the empty ones in a second
// pass. The count is separate because X can cut the listing short, and the free total must still
// cover the whole range.
void ShowInformation(Session& s) {
    Output& out = s.out;
    out.line();
    bool listed = false;
    for (int c = kFirstUser; c <= kLastUser; ++c) {
        Column& col = s.ws[c];
        if (col.holdsData()) {
            listed = true;
            // A name of one single blank is widened to kNameWidth blanks and stored back in the
            // column, so that the n= figures line up.
            if (col.displayName() == " ") col.setNames(col.nameKey(), std::string(kNameWidth, ' '));
            // One pad blank fewer from C10 on keeps the label six wide: four blanks and C9, or
            // three blanks and C10.
            out.write(colour::kLabel, std::string(c > 9 ? 3 : 4, ' ') + "C" + std::to_string(c));
            out.line(colour::kResult, "  " + col.displayName() + "  n=" + integer(col.count(), 3));
        }
        // The pause comes after C18 and C36, and only if a later column holds data, so the list
        // does not end on a question.
        if (c == 18 || c == 36) {
            bool later = false;
            for (int d = c + 1; d <= kLastUser; ++d) later = later || s.ws[d].holdsData();
            if (later) {
                // The question is asked where the user looks, also while printing.
                out.screenLine();
                out.screen("More ? ...   Any key to continue or X to exit   ");
                int k = s.readKey();
                out.screenLine();
                if (isX(k)) break;
                out.line();
            }
        }
    }
    if (!listed) out.line("All columns empty and un-named");
    int free = 0;
    for (int c = kFirstUser; c <= kLastUser; ++c) free += s.ws[c].holdsData() ? 0 : 1;
    out.line();
    out.line(colour::kSummary,
             integer(free, 2) + " columns of length " + std::to_string(MaxRows) + " still available for use");
    out.line();
    out.colour(colour::kResult);
}

void ShowInformation(Session& s, const CommandRow&) { ShowInformation(s); }

// ---- HELP ----

namespace {

// Must agree with the highest page in the section table and with the footers below; a sixth page
// needs all three changed.
constexpr int kHelpPages = 5;

// Empty text gives no lines, and a newline at the very end adds no blank one: both "a\nb" and
// "a\nb\n" give two lines.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        lines.emplace_back(text.substr(0, nl));
        // Needed for the last line: npos + 1 wraps round to 0, so remove_prefix would take nothing
        // off and the loop would not end.
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

struct HelpLine {
    int colour;
    std::string text;
};

// A page built from the command table: each section's heading and the
// lines of its words in their help order.
std::vector<HelpLine> helpPage(int page) {
    std::vector<std::vector<HelpLine>> sections;
    for (const HelpSection& sec : helpSections()) {
        if (sec.page != page) continue;
        std::vector<HelpLine> lines;
        lines.push_back({colour::kLabel, std::string(sec.heading) + std::string(sec.headingTail)});
        lines.push_back({colour::kLabel, std::string(sec.heading.size(), '-') + std::string(sec.underlineTail)});
        std::vector<const CommandRow*> rows;
        for (const CommandRow& r : commandTable())
            if (r.section == sec.id && !r.help.empty()) rows.push_back(&r);
        // The table is in dispatch order, so INFO (3), HELP (1), STOP (2) have to be sorted into
        // HELP, STOP, INFO. Only the pointers move; the shared table stays as it is.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const CommandRow* a, const CommandRow* b) { return a->order < b->order; });
        for (const CommandRow* r : rows)
            for (std::string& l : splitLines(r->help)) lines.push_back({colour::kSummary, std::move(l)});
        sections.push_back(std::move(lines));
    }
    // Page 1 has 9 + 5 + 6 = 20 lines in 3 sections, so with blank lines it needs 20 + 2 + 3 = 25
    // rows above the footer.
    std::size_t total = 0;
    for (const auto& sec : sections) total += sec.size();
    // Title and underline above, the footer on the last row: a blank line
    // goes before each section where the page has room for it.
    bool spaced = total + 2 + sections.size() <= platform::Screen::kRows - 1;
    std::vector<HelpLine> page_lines;
    for (auto& sec : sections) {
        if (spaced) page_lines.push_back({colour::kLabel, ""});
        for (auto& l : sec) page_lines.push_back(std::move(l));
    }
    return page_lines;
}

// Draws straight on the console and not through s.out, which is what PRON redirects. The page must
// lie in 1 to kHelpPages, because it picks the footer by index.
void showHelpPage(Session& s, int page) {
    platform::Console& con = s.con;
    con.textBackground(platform::colour::Blue);
    con.clearScreen();
    con.textColor(colour::kResult);
    con.writeLine("          GRIDLORE  HELP     Commands" + std::string(20, ' ') + "Page " + std::to_string(page) +
                  " of " + std::to_string(kHelpPages));
    con.writeLine("          ========  ====     --------");
    for (const HelpLine& l : helpPage(page)) {
        con.textColor(l.colour);
        con.writeLine(l.text);
    }
    static constexpr std::string_view kFooters[kHelpPages] = {
        " PRESS (N)ext Page...(E)xit...",
        " PRESS (N)ext Page..(L)ast Page...(E)xit...",
        " PRESS (N)ext Page...(L)ast Page...(E)xit...",
        " PRESS (N)ext Page...(L)ast Page...(E)xit...",
        " PRESS (L)ast Page...(E)xit...",
    };
    con.textColor(colour::kResult);
    con.gotoXY(1, platform::Screen::kRows);
    con.write(kFooters[page - 1]);
}

}  // namespace

void ShowHelp(Session& s, const CommandRow&) {
    int page = 1;
    showHelpPage(s, page);
    platform::HelpScope help(s.con, {"N shows the next page, L the page before, E leaves the list; other keys "
                                     "are not taken.",
                                     "ESC does nothing here."});
    for (;;) {
        const int k = platform::upperKey(s.readKey());
        if (k == 'E') break;
        // N on the last page and L on the first do nothing, not even a redraw, which keeps page
        // inside the footer array.
        if (k == 'N' && page < kHelpPages)
            showHelpPage(s, ++page);
        else if (k == 'L' && page > 1)
            showHelpPage(s, --page);
    }
    s.con.writeLine();
    s.con.writeLine();
    s.con.textBackground(platform::colour::Black);
    s.con.textColor(colour::kResult);
}

// The text of a help page, one string a line (tests).
std::vector<std::string> helpPageText(int page) {
    std::vector<std::string> out;
    for (auto& l : helpPage(page)) out.push_back(l.text);
    return out;
}

// ---- PRINt ----

void PrintColumns(Session& s, const CommandRow&) {
    Output& out = s.out;
    const ParsedCommand& p = s.cmd;
    std::vector<int> cols;
    if (p.range) {
        // A range stops at seven columns, so C1-C10 gives C1 to C7; a reversed range gives none
        // and ends at the empty test below.
        for (long long c = p.column(0); c <= p.column(1) && cols.size() < 7; ++c) cols.push_back(static_cast<int>(c));
    } else {
        for (long long c : p.columns) cols.push_back(static_cast<int>(c));
    }
    if (cols.empty()) return;
    out.line();
    std::int64_t rows = 0;
    for (int c : cols) {
        if (!s.ws[c].holdsData()) {
            out.error("No data in C" + std::to_string(c));
        }
        rows = std::max(rows, s.ws[c].count());
    }
    if (!s.ws[cols.back()].holdsData()) return;

    // A code below 1 means the session default, so 9 serves as the code for no decimals. The test
    // for 9 comes last and so covers a default of 9 too.
    std::vector<int> decimals;
    for (int c : cols) {
        int d = s.ws[c].decimalsCode();
        if (d < 1) d = s.defaultDecimals;
        decimals.push_back(d == 9 ? 0 : d);
    }
    // Called again after each pause. The C labels and the counts fill ten places like the numbers:
    // six blanks, C5 and two blanks, or six blanks, C12 and one.
    auto header = [&] {
        out.write("     ");
        out.colour(colour::kLabel);
        for (int c : cols) out.write("      C" + std::to_string(c) + (c > 9 ? " " : "  "));
        out.line();
        out.colour(colour::kResult);
        out.write("         ");
        for (int c : cols) out.write(s.ws[c].displayName());
        out.line();
        out.write("       ");
        out.colour(colour::kLabel);
        for (int c : cols) out.write(" (n=" + integer(s.ws[c].count(), 3) + ")  ");
        out.line();
    };
    header();
    std::string text;
    for (std::int64_t r = 1; r <= rows; ++r) {
        out.write(colour::kSummary, integer(r, 3) + ". ");
        text.clear();
        for (std::size_t k = 0; k < cols.size(); ++k) {
            const Column& col = s.ws[cols[k]];
            // A shorter column is filled with ten blanks, which keeps the columns to its right in
            // place.
            if (r <= col.count())
                text += fixed(col.cell(r), 10, decimals[k]);
            else
                text += std::string(10, ' ');
        }
        out.line(colour::kResult, text);
        // With 40 rows the question comes once, after row 20; the second condition drops it after
        // the final row.
        if (r % 20 == 0 && r != rows) {
            s.out.screenLine();
            s.out.screen("More ? ... Any key to continue or X to exit   ");
            int k = s.readKey();
            s.out.screenLine();
            if (isX(k)) break;
            out.line();
            header();
        }
    }
    out.line();
}

// ---- PRON, PROF and NOTE ----

void cmdPrinterOn(Session& s, const CommandRow&) {
    s.out.usePrinter(true);
    s.out.screenLine();
    s.out.screenLine("Output now directed to PRINTER");
    // PROF leaves this flag set, so the destination is told once a session.
    if (!s.printerAnnounced) {
        s.printerAnnounced = true;
        s.out.screenLine("(printed output goes to " + s.out.printerDestination() + ")");
    }
    s.out.screenLine();
}

void cmdPrinterOff(Session& s, const CommandRow&) {
    s.out.usePrinter(false);
    s.out.screenLine();
    s.out.screenLine("Output now directed to SCREEN");
    s.out.screenLine();
}

// Shared by NOTE and STOP, whose rows need a handler although there is no work for it; this
// handler does not itself end the session.
void cmdNothing(Session&, const CommandRow&) {}

}  // namespace worksheet
