/*
 * Asks the modules' shared questions and shows their messages, for a person at the screen or for a
 * run whose answers come from its command line. askKey and askFirstLetter put up the help for
 * their question, then read until an answer fits. The console's unattended flag changes the flow:
 * the waits return at once, and errorLine and failAnalysis throw RunFailed instead of painting.
 * The muted flag is the other shared state: QuestionScope sets it for an unattended run and puts
 * the earlier value back, and beginResults clears it.
 */
#include "survey/dialogue.h"

#include <string>

#include "common/format.h"
#include "platform/files/dosname.h"
#include "platform/process/about.h"
#include "survey/conventions.h"

namespace survey {

namespace {

// "Y, N or X".
std::string keyList(std::string_view keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The last key is joined by "or", those before it by commas: "YN" gives "Y or N", and a
        // single key stands alone.
        if (i > 0) out += i + 1 == keys.size() ? " or " : ", ";
        out += keys[i];
    }
    return out;
}

}  // namespace

// The first text tells what can be answered, the second what ESC does; the kinds that only wait
// leave the first empty and fill a third. A value outside the enumeration falls through to an
// empty help.
platform::QuestionHelp questionHelp(Question kind, std::string_view accepted) {
    switch (kind) {
    case Question::Key:
        if (accepted.empty()) return {"Any key answers it.", "ESC counts as any other key here."};
        return {"It takes " + keyList(accepted) + "; other keys are not taken.", "ESC does nothing here."};
    case Question::YesNo: return {"Y answers yes, N no; other keys are not taken.", "ESC does nothing here."};
    case Question::FirstLetter:
        return {"Only the first letter of the line counts: " + keyList(accepted) + ".",
                "ESC does nothing here: the question is asked again."};
    case Question::FileName:
        return {"The name of a file, upper-cased, with .TXT added when it holds no point; "
                "a drive A: to E: may lead it, and a path to another folder is taken "
                "whole. A name not found is asked for again.",
                "ESC is no way back here."};
    case Question::VariableList:
        return {"Y lists the variables of the labels file, X leaves the module, any "
                "other key (N) goes on without the list.",
                "ESC goes on without the list, as any other key."};
    case Question::VariableName:
        return {"The name of a variable of the labels file (Y at the variable screen "
                "lists them); a name not found brings up the list.",
                "ESC goes back to the variable screen."};
    case Question::MissingCode:
        return {"The code that marks a missing value of this variable, left out of the "
                "analysis; ENTER alone means 0. Value labels follow the smallest value "
                "left in, so a wrong code shifts them.",
                "ESC rings the bell and the question is asked again."};
    case Question::Failure:
        return {{}, "ESC does the same as ENTER.",
                "The message on the last row ends this analysis: ENTER goes back to the "
                "variable screen."};
    case Question::PressEnter:
        return {{}, "ESC does the same as ENTER.", "ENTER goes on; what is typed before it is not used."};
    case Question::ResultWait:
        return {{}, "ESC does the same as ENTER.",
                "These are results: the screen waits for ENTER, though nothing on it "
                "says so. ENTER goes on."};
    case Question::Paging:
        return {{}, "ESC counts as any other key here.",
                "The table goes on: any key shows its next part, though nothing on the "
                "screen says so."};
    }
    return {};
}

int askKey(Console& con, const KeyQuestion& q) {
    QuestionScope quiet(con);
    platform::HelpScope scope(con, q.help ? *q.help : questionHelp(Question::Key, q.accepted));
    if (q.bell) con.bell();
    if (q.repeat == Repeat::KeyOnly) con.write(q.text);
    for (;;) {
        // With AskAgain the question is written here on each pass, the first included, which is
        // why the write before the loop is for KeyOnly alone.
        if (q.repeat == Repeat::AskAgain) {
            con.writeLine();
            con.write(q.text);
        }
        const int key = platform::upperKey(con.readKey());
        if (q.accepted.empty()) return key;
        // The range is tested before the cast because a key code can be wider than a char: 0x159
        // would be cut to 0x59 and pass as Y.
        if (key > 0 && key < 0x80 && q.accepted.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

bool askYesNo(Console& con, std::string_view text, Repeat repeat, bool bell) {
    const platform::QuestionHelp help = questionHelp(Question::YesNo);
    // askKey takes the help by pointer, so it has to be a local that outlives the call.
    return askKey(con, {.text = text, .accepted = "YN", .repeat = repeat, .bell = bell, .help = &help}) == 'Y';
}

int askFirstLetter(Console& con, std::string_view text, std::string_view accepted) {
    QuestionScope quiet(con);
    platform::HelpScope scope(con, questionHelp(Question::FirstLetter, accepted));
    for (;;) {
        con.write(text);
        const std::string line = con.readLine();
        if (line.empty()) continue;
        // The cast to unsigned char keeps characters from 0x80 up positive, so the test below
        // turns them away instead of seeing a negative number.
        const int c = platform::upperKey(static_cast<unsigned char>(line[0]));
        if (c < 0x80 && accepted.find(static_cast<char>(c)) != std::string_view::npos) return c;
    }
}

void timedMessage(Console& con, int col, int row, std::string_view text, int ms) {
    con.gotoXY(col, row);
    con.bell();
    con.write(text);
    con.delay(ms);
    con.gotoXY(col, row);
    // Blanks show the background colour, so the normal colours must be set before the message is
    // overwritten; otherwise a highlighted message would leave a bar behind.
    NormalColours(con);
    con.write(std::string(text.size(), ' '));
    con.gotoXY(col, row);
}

void setColours(Console& con, FieldColours colours) {
    con.textBackground(colours.background);
    con.textColor(colours.text);
    // Comes after textColor because it brightens the colour just set: red becomes light red.
    if (colours.high) con.highVideo();
}

void paintField(Console& con, std::string_view text, std::size_t width, FieldColours colours) {
    setColours(con, colours);
    con.write(common::padCut(text, width));
}

void paintFieldAt(Console& con, int col, int row, std::string_view text, std::size_t width, FieldColours colours) {
    con.gotoXY(col, row);
    paintField(con, text, width, colours);
}

void errorLine(Console& con, std::string_view message) {
    // Thrown before anything is written: an unattended console may be muted, and the message would
    // be lost. Callers that loop to ask again therefore leave their loop here.
    if (con.unattended()) throw RunFailed(message);
    ErrorHighlight(con);
    con.write(message);
    con.writeLine();
    NormalColours(con);
}

void failAnalysis(Console& con, std::string_view message) {
    if (con.unattended()) throw RunFailed(message);
    con.gotoXY(1, 25);
    ErrorHighlight(con);
    con.write(message);
    NormalColours(con);
    // Returns once ENTER is read; going back to the variable screen is left to the caller, which
    // has to give up its analysis itself, as readData does by returning false.
    waitForEnter(con, Question::Failure);
    con.clearScreen();
}

void waitForEnter(Console& con, Question kind) {
    // Reading here would use up one of the answers prepared for the module's questions.
    if (con.unattended()) return;
    platform::HelpScope scope(con, questionHelp(kind));
    con.readLine();
}

void waitForKey(Console& con) {
    if (con.unattended()) return;
    platform::HelpScope scope(con, questionHelp(Question::Paging));
    con.readKey();
}

void showProgress(Console& con, std::int64_t number) {
    if (con.muted()) return;
    // The field is at least 4 wide and its start is counted back from column 79: 10 fills columns
    // 75 to 78, 12345 fills 74 to 78.
    const std::string field = common::integer(number, 4);
    // Straight into the screen cells: cheap enough for every tenth record.
    con.screen().putAt(79 - static_cast<int>(field.size()), 1, field);
}

namespace {

// The message of a screen as a line of standard error: without its blanks
// and the request to try again that the screen adds.
std::string plainMessage(std::string_view message) {
    std::string m(message);
    for (const char* tail : {" Try again", " Choose again", " : select again", " select again", " Choose another"}) {
        // Cuts from the tail to the end of the message. " : select again" is tried before " select
        // again", or the colon would be left over. " File A.TXT not found. Try again.. " ends up
        // as "File A.TXT not found".
        const auto at = m.find(tail);
        if (at != std::string::npos) m.erase(at);
    }
    const auto first = m.find_first_not_of(' ');
    // A message of blanks only is emptied.
    m.erase(0, first == std::string::npos ? m.size() : first);
    while (!m.empty() && (m.back() == ' ' || m.back() == '.' || m.back() == '!')) m.pop_back();
    // The program's name leads the line when one is set. Screen texts are code page 437, so they
    // are converted for standard error.
    const platform::ProgramAbout* about = platform::programAbout();
    return (about ? std::string(about->name) + ": " : std::string()) + platform::cp437ToUtf8(m);
}

}  // namespace

RunFailed::RunFailed(std::string_view message) : std::runtime_error(plainMessage(message)) {}

// The earlier state is saved before it is changed, so a question asked while the run is already
// muted leaves it muted afterwards.
QuestionScope::QuestionScope(Console& con) : con_(con), wasMuted_(con.muted()) {
    if (con.unattended()) con.setMuted(true);
}

QuestionScope::~QuestionScope() { con_.setMuted(wasMuted_); }

void beginResults(Console& con) {
    // variableScreen mutes an unattended run again, so this is needed for the results of each
    // analysis, not once per run.
    if (con.unattended()) con.setMuted(false);
}

}  // namespace survey
