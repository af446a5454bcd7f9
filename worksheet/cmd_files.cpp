// Worksheet files and plain data files: SAVE, RETRieve, DIREctory, LOGD,
// FREAd, FWRIte, FERAse.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/format.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/fdio.h"
#include "platform/files/replacement.h"
#include "platform/files/textfile.h"
#include "worksheet/commands.h"
#include "worksheet/datafile.h"
#include "worksheet/handlers.h"
#include "worksheet/messages.h"
#include "worksheet/pairfile.h"
#include "worksheet/session.h"

namespace worksheet {

namespace {

// Strips blanks at both ends and keeps those inside: "  a b " gives "a b". Tabs are left alone,
// and a text of blanks alone gives an empty string, which callers take as no answer.
std::string trimmed(std::string_view s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

// A save or write that failed: the bell, what could not be done and why.
void cannot(Session& s, const std::string& what, const std::string& why) {
    // These go to the screen and not through line(), so a failure is seen by the user also while
    // output goes to the printer.
    s.out.screenLine();
    s.out.bell();
    s.out.screenLine("Cannot " + what);
    s.out.screenLine("  (" + why + ")");
}

// Reads a whole number typed on the screen; asks again until it is a
// column of the worksheet.
int askColumn(Session& s, std::string_view prompt) {
    // There is no way out but a valid column, so callers can index the worksheet with the result
    // unchecked.
    for (;;) {
        s.out.screen(prompt);
        std::string a = trimmed(s.readLine(20));
        double v = leadingNumber(a);
        // The first character must be a digit, so "+5" and ".5" are asked again, and a fraction
        // fails the floor test. The range is tested before the cast, which would be undefined for
        // a number too large for an int.
        if (!a.empty() && a[0] >= '0' && a[0] <= '9' && v >= 0 && v < kColumns && std::floor(v) == v) return static_cast<int>(v);
        s.out.bell();
        s.out.screenLine("Give a column number from 0 to 46");
    }
}

}  // namespace

// ---- SAVE ----

namespace {

// Saves the worksheet and reports how it went. savePair has finished by the time "Now saving" is
// written; a save that could not begin is reported without that line.
void saveAs(Session& s, const std::string& name) {
    using Kind = SaveOutcome::Kind;
    Output& out = s.out;
    const SaveOutcome o = savePair(name, s.ws);
    if (o.kind == Kind::CannotBegin) return cannot(s, "save <" + name + ">", platform::dosErrorText(o.dosError));
    out.line();
    out.line("Now saving <" + name + ">");
    // The failing kinds return from inside the switch, so the closing "saved" lines are reached by
    // Saved alone. CannotBegin was dealt with above and is listed to complete the cases.
    switch (o.kind) {
        case Kind::BadValue:
            // Row 0 stands for the count cell: a problem there reads "C5 count", one further down
            // "C5 row 12".
            return cannot(s, "save <" + name + ">",
                          "C" + std::to_string(o.problem.column) +
                              (o.problem.row ? " row " + std::to_string(o.problem.row) : std::string(" count")) +
                              " holds a value no worksheet file holds - nothing written");
        case Kind::WriteFailed:
            return cannot(s, "save <" + name + ">", platform::dosErrorText(o.dosError) + " - the old files are kept");
        case Kind::NamesPending:
            return cannot(s, "save <" + name + ">",
                          platform::dosErrorText(o.dosError) + " - the names follow at the next SAVE or RETRieve");
        case Kind::Saved:
        case Kind::CannotBegin: break;
    }
    out.line();
    out.line("<" + name + "> saved");
    out.line();
}

}  // namespace

// Asks until the answer is more than blanks, then saves under it.
void saveAskingName(Session& s) {
    s.out.line();
    s.out.line("Specify filename with NO extension e.g. a:myfile");
    std::string name;
    while (name.empty()) {
        s.out.line();
        s.out.write("  Filename ?  ");
        name = trimmed(s.readLine(platform::kPathMax));
    }
    // The limit covers the whole answer, drive prefix included: "a:longfilename" becomes
    // "a:longfile". A name given with the command itself goes to saveAs without this cut.
    if (name.size() > 10) name.resize(10);
    saveAs(s, name);
}

void cmdSave(Session& s, const CommandRow&) {
    std::string name = TakeFileArgument(s.cmd.argumentText);
    if (name.empty())
        saveAskingName(s);
    else
        saveAs(s, name);
}

// ---- RETRieve ----

void cmdRetrieve(Session& s, const CommandRow&) {
    Output& out = s.out;
    out.line();
    std::string name = TakeFileArgument(s.cmd.argumentText);
    if (name.empty()) {
        out.write("Name of file to retrieve ? <drive:> <filename> ");
        name = trimmed(s.readLine(platform::kPathMax));
    }
    // The files are read into pair first and the worksheet is changed further down, so both early
    // returns leave it as it was. An empty answer is passed on as it is; unlike SAVE, this does
    // not ask again.
    RetrievedPair pair = retrievePair(name);
    if (pair.kind == RetrievedPair::Kind::NotFound) {
        out.bell();
        out.line();
        out.line("The file <" + name + "> was not found - reactivate RETRieve");
        return;
    }
    s.out.screenLine();
    s.out.screenLine();
    s.out.screenLine("Now retrieving <" + name + ">");
    if (pair.kind == RetrievedPair::Kind::NotWhole) {
        s.out.bell();
        s.out.screenLine("The file <" + name + ".GLR> is not a whole worksheet file");
        s.out.screenLine("  (" + pair.why + ")");
        s.out.screenLine("Nothing retrieved - the worksheet is unchanged");
        return;
    }
    // The bounds are copied out because the next line moves pair.data away. applyNames still needs
    // them to confine the names to the columns just retrieved.
    const int first = pair.data.first, last = pair.data.last;
    mergeWorksheet(s.ws, std::move(pair.data));
    // A missing names file does not undo the retrieval: the cells are already merged and the
    // columns keep the names they had.
    if (pair.haveNames)
        applyNames(s.ws, first, last, pair.names);
    else
        s.out.screenLine("The names file <" + name + ".NAM> was not found - column names unchanged");
    ShowInformation(s);
}

// ---- DIREctory and LOGD ----

namespace {

// Names in fields of 16, five to an 80-column line: the screen wraps a full
// line by itself, a printer is given the line end.
class NameGrid {
public:
    // Keeps a reference to the output, which must outlive the grid. Names are passed to add() one
    // by one, and end() has to follow the last of them or a part-filled line stays open.
    explicit NameGrid(Output& out) : out_(out) {}
    void add(std::string name) {
        // Rounds up to a multiple of 16 above the name's length: 7 characters take 16, and 16 take
        // 32.
        name.resize(((name.size() + 16) / 16) * 16, ' ');  // a blank after each name at least
        // A wide name may not fit in what is left: with 64 used, a field of 32 starts a new line.
        if (used_ > 0 && used_ + name.size() > 80) end();
        out_.write(name);
        used_ += name.size();
        // A line of exactly 80 needs no line end on the screen, where one more would leave an
        // empty line. A single name wider than 80 has wrapped already and is ended here.
        if (used_ >= 80) {
            if (out_.printerOn() || used_ > 80) out_.line();
            used_ = 0;
        }
    }
    // Ends a line begun.
    void end() {
        // After an exactly full line used_ is 0 again, so this adds no empty line.
        if (used_ > 0) out_.line();
        used_ = 0;
    }

private:
    Output& out_;
    std::size_t used_ = 0;
};

// Shared by DIREctory and LOGD. The drive asked for is made the logged one for the search, and
// keepDrive decides whether it stays so afterwards.
void listDirectory(Session& s, bool keepDrive) {
    Output& out = s.out;
    const std::string& arg = s.cmd.argumentText;
    const char noted = platform::loggedDrive();
    char drive = noted;
    bool named = false;
    std::size_t colon = arg.find(':');
    if (colon != std::string::npos) {
        named = true;
        // The drive is the character just before the first colon, in upper case: "b:" gives B.
        // Without a colon the logged drive is listed.
        drive = colon > 0 ? platform::upperAscii(arg.substr(colon - 1, 1))[0] : ' ';
    }
    std::vector<platform::DirEntry> entries;
    // Starts as an invalid drive, so that when the drive cannot be selected and the search is
    // skipped, the error branch still has a reason to report.
    int err = platform::doserr::kInvalidDrive;
    if (platform::setLoggedDrive(drive)) err = platform::findFiles(std::string(1, drive) + ":????????.???", entries);
    if (err != 0) {
        // The drive may have been selected before the search failed, so the former one is put back
        // before the message names it.
        platform::setLoggedDrive(noted);
        out.line();
        out.error("Drive " + std::string(1, drive) + ": cannot be selected (" + platform::dosErrorText(err) +
                  ") - logged drive still " + std::string(1, noted) + ":");
        out.line();
        return;
    }
    // Cleared after the search has succeeded, so that a refused drive leaves the screen's contents
    // in place.
    s.con.clearScreen();
    out.colour(colour::kLabel);
    out.line("    DIRECTORY    Drive - " + std::string(1, drive) + (named ? ":" : ":\\"));
    out.line("    =========");
    out.colour(colour::kResult);
    std::vector<std::string> worksheets;
    std::size_t more = 0;
    std::size_t listed = 0;
    NameGrid grid(out);
    for (const platform::DirEntry& e : entries) {
        grid.add(e.name);
        ++listed;
        // Pauses after names 81, 161, 241 and so on. The count is of names, not lines, so wide
        // names make a page longer.
        if (listed >= 81 && (listed - 81) % 80 == 0) {
            // Asked on the screen, also while the listing goes to the printer.
            out.colour(colour::kLabel);
            out.screenLine();
            out.screenLine();
            out.screen("Press any key for more..");
            s.readKey();
            out.screenLine();
            out.colour(colour::kResult);
            out.line();
        }
        // Worksheets are gathered for a second list, without their extension. It holds up to 40
        // and the rest are just counted: 43 files show 40 names and "3 more".
        std::size_t dot = e.name.find(".GLR");
        if (dot != std::string::npos && !e.isDirectory) {
            if (worksheets.size() < 40)
                worksheets.push_back(e.name.substr(0, dot));
            else
                ++more;
        }
    }
    grid.end();
    if (worksheets.empty()) {
        out.line();
        out.line();
        out.line("No GRIDLORE files on disk");
    } else {
        out.colour(colour::kLabel);
        out.line();
        out.line();
        out.line("  GRIDLORE FILES");
        out.line("  ==============");
        out.line();
        out.colour(colour::kResult);
        NameGrid names(out);
        for (const std::string& w : worksheets) names.add(w);
        names.end();
        if (more > 0) out.line("  ... and " + std::to_string(more) + " more worksheet files");
    }
    out.line();
    // LOGD skips this, and that is its whole difference from DIREctory.
    if (!keepDrive) platform::setLoggedDrive(noted);
}

}  // namespace

void cmdDirectory(Session& s, const CommandRow&) { listDirectory(s, false); }
void cmdLogDrive(Session& s, const CommandRow&) { listDirectory(s, true); }

// ---- FREAd ----

void cmdFileRead(Session& s, const CommandRow&) {
    Output& out = s.out;
    std::string name = firstWordAfterBlank(s.cmd.argumentText);
    if (name.empty()) {
        out.line();
        out.write("  Name of data file to read...   ");
        name = trimmed(s.readLine(platform::kPathMax));
    }
    platform::LineReader reader;
    auto path = platform::pathForReading(name);
    // The order matters: path is an optional and may be opened only once it is known to hold a
    // value. An empty answer ends here too, with the same message.
    if (name.empty() || !path || !reader.open(*path)) {
        out.line();
        out.error("The file <" + name + "> was not found - reactivate FREAD");
        return;
    }
    out.line();
    // The lambda confines the help text to this question: the scope ends on return, before the
    // reading begins.
    const int start = [&] {
        platform::HelpScope help(s.con, {"The column, 0 to 46, that takes each line's first field; the next "
                                         "fields go into the columns after it, and the file is read at once.",
                                         "There is no way back here: ESC or anything but a column number asks "
                                         "again. What is read can be replaced by reading into the columns "
                                         "again."});
        return askColumn(s, "  Data to start at column  ...   ");
    }();
    // The lines are pulled from the reader through the first lambda, and the second writes out
    // those handed back to it. The fields collect in data, apart from the worksheet, so a fault
    // can still drop them.
    DataFileColumns data = readDataLines([&](std::string_view& line) { return reader.next(line); }, start,
                                         static_cast<std::size_t>(reader.fileSize() / 2),
                                         [&](std::string_view line) { out.line(line); });
    if (data.fault != Fault::none) {
        out.error(faultMessage(data.fault, data.faultLine) + std::string(kNothingRead));
        out.line();
        return;
    }
    // Columns that received nothing keep their old contents. The cells are moved out, so
    // data.cells must not be read after this loop.
    for (int c = 0; c < kColumns; ++c)
        if (!data.cells[static_cast<std::size_t>(c)].empty())
            s.ws[c].assignCells(std::move(data.cells[static_cast<std::size_t>(c)]));
    // These three are warnings and not refusals: what was read is already in the worksheet and
    // stays there.
    if (data.full) out.error("Only the first " + std::to_string(MaxRows) + " rows are read - a column holds no more");
    if (data.dropped) out.error("Fields beyond C46 are not stored");
    if (reader.failed()) out.error("The file <" + name + "> could not be read to its end");
    out.line();
    if (data.lastColumn < 0)
        out.line("No data found in <" + name + ">");
    else
        out.line("Data fed into C" + std::to_string(start) + "-C" + std::to_string(data.lastColumn));
    out.line();
}

// ---- FWRIte ----

void cmdFileWrite(Session& s, const CommandRow&) {
    Output& out = s.out;
    std::string name;
    // Everything after the first blank is the name, so it may contain blanks: "FWRITE my data.txt"
    // writes "my data.txt".
    std::size_t b = s.cmd.argumentText.find(' ');
    if (b != std::string::npos) name = trimmed(std::string_view(s.cmd.argumentText).substr(b + 1));
    if (name.empty()) {
        out.line();
        out.write("  Filename to write .. ");
        name = trimmed(s.readLine(platform::kPathMax));
    }
    platform::Replacement file;
    auto path = name.empty() ? std::nullopt : pathToCreate(name);
    // The replacement is begun before the questions, so a name that cannot be written is refused
    // before the user has answered them. An empty name counts as a file not found.
    int err = path ? file.begin(*path) : platform::doserr::kFileNotFound;
    if (err != 0) {
        cannot(s, "write <" + name + ">", platform::dosErrorText(err));
        return;
    }
    s.out.screenLine();
    int a = askColumn(s, "  Start column ? ");
    int e = askColumn(s, "    End column ? ");
    s.out.screen("    Delimiter:  , or space ? ");
    int key = s.readKey();
    // A key other than the comma means a blank, and the next line shows which was taken.
    char delimiter = key == ',' ? ',' : ' ';
    s.out.screenLine(std::string(1, delimiter));
    std::int64_t rows = 0;
    // The longest column sets the number of lines. Shorter ones are still read past their end, so
    // the lines have the same number of delimiters: columns of 5 and 3 values give 5 lines.
    for (int c = a; c <= e; ++c) rows = std::max(rows, s.ws[c].count());
    std::string buf;
    buf.reserve(1 << 20);
    bool ok = true;
    for (std::int64_t r = 1; r <= rows && ok; ++r) {
        for (int c = a; c <= e; ++c) {
            if (c > a) buf += delimiter;
            appendField(buf, s.ws[c].cell(r));
        }
        buf += "\r\n";
        // Written out in pieces of about 1 MiB, so memory does not grow with the file. A failed
        // write clears ok, which ends the loop.
        if (buf.size() >= (1 << 20)) {
            ok = platform::writeAll(file.fd(), buf.data(), buf.size());
            buf.clear();
        }
    }
    if (ok) ok = platform::writeAll(file.fd(), buf.data(), buf.size());
    // errno belongs to the failed write, so no call that could change it may come between. The
    // target is replaced by commit() alone, after the last piece has been written.
    err = ok ? file.commit() : platform::dosErrorFromErrno(errno, true);
    if (err != 0) {
        file.abandon();
        cannot(s, "write <" + name + ">", platform::dosErrorText(err) + " - nothing written");
        return;
    }
    out.line();
    out.line("<" + name + "> now written");
    out.line();
}

// ---- FERAse ----

void cmdFileErase(Session& s, const CommandRow&) {
    std::string name = TakeFileArgument(s.cmd.argumentText);
    // A dot anywhere in the name means one file, erased as named. Without one the name is a
    // worksheet: "SURVEY" erases SURVEY.GLR and then SURVEY.NAM.
    bool one = name.find('.') != std::string::npos;
    int err = name.empty() ? platform::doserr::kFileNotFound : platform::eraseFile(one ? name : name + ".GLR");
    // The result is ignored because a worksheet may have no names file. It is tried after the .GLR
    // file has gone, so a failure there leaves the names in place.
    if (err == 0 && !one) platform::eraseFile(name + ".NAM");
    if (err != 0) {
        s.out.bell();
        s.out.screenLine();
        // A missing file, path or drive reads as not found, and so does an empty name, which was
        // given that code above. Other errors show the system's reason.
        if (err == platform::doserr::kFileNotFound || err == platform::doserr::kPathNotFound ||
            err == platform::doserr::kInvalidDrive)
            s.out.screenLine("The file <" + name + "> was not found - reactivate FERASE");
        else
            s.out.screenLine("The file <" + name + "> cannot be erased (" + platform::dosErrorText(err) + ")");
        return;
    }
    s.out.screenLine();
    s.out.screenLine("The file <" + name + "> is now ERASED");
    s.out.screenLine();
}

}  // namespace worksheet
