// The pieces of dialogue every module of the suite is made of: single-key
// and first-letter questions, timed messages, painted fields, the progress
// counter while records are read, and the message that ends an analysis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace survey {

using platform::Console;

// What a single-key question does with a key it does not accept.
enum class Repeat {
    KeyOnly,   // reads another key; nothing is written
    AskAgain,  // ends the line and writes the question again (before the first key too)
};

// The kinds of question the shared helpers and the frame ask. Each has a
// help text, shown by the help key while such a question waits, so a new
// question of a known kind has its help without more code.
enum class Question {
    Key,           // askKey: the accepted keys are listed
    YesNo,         // askYesNo
    FirstLetter,   // askFirstLetter: the accepted letters are listed
    FileName,      // the frame's file questions
    VariableList,  // the frame's variable screen
    VariableName,  // the frame's variable questions
    MissingCode,   // the frame's missing-value questions
    Failure,       // failAnalysis
    PressEnter,    // a "Press ENTER" wait
    ResultWait,    // a result screen that waits for ENTER with nothing saying so
    Paging,        // a result screen that waits for any key to show the rest
};
inline constexpr Question kQuestions[] = {Question::Key,          Question::YesNo,       Question::FirstLetter,
                                          Question::FileName,     Question::VariableList, Question::VariableName,
                                          Question::MissingCode,  Question::Failure,     Question::PressEnter,
                                          Question::ResultWait,   Question::Paging};
// The help text of a kind; accepted (upper-case keys) fills in Key and FirstLetter.
platform::QuestionHelp questionHelp(Question kind, std::string_view accepted = {});

struct KeyQuestion {
    std::string_view text = {};
    std::string_view accepted = {};  // upper-case keys; empty accepts every key
    Repeat repeat = Repeat::KeyOnly;
    bool bell = false;  // rung once, as the question is first written
    const platform::QuestionHelp* help = nullptr;  // for the help key; none: the accepted keys listed
};

// Writes the question and reads keys without echo until an accepted one
// comes; returns it upper-cased (a-z only).
int askKey(Console& con, const KeyQuestion& q);
// The same with Y and N; true for Y.
bool askYesNo(Console& con, std::string_view text, Repeat repeat, bool bell = false);

// A question answered by the first character of a line: the question and a
// line read until that character, upper-cased, is one of accepted (an empty
// line has none). Returns it upper-cased.
int askFirstLetter(Console& con, std::string_view text, std::string_view accepted);

// Reads a line and ignores it, with the help of the kind (PressEnter,
// ResultWait or Failure): the wait of a screen that goes on with ENTER.
void waitForEnter(Console& con, Question kind = Question::PressEnter);
// Reads a key and ignores it: the wait of a screen that shows the rest of
// its table on any key.
void waitForKey(Console& con);

// How long a timed message stays.
constexpr int kMessageMs = 2000;
// The bell and the message at (col, row) in the current colours; after ms it
// is overwritten by as many blanks in the normal colours, and the cursor is
// left where the message began.
void timedMessage(Console& con, int col, int row, std::string_view text, int ms = kMessageMs);

// The colours of a painted field.
struct FieldColours {
    int background;
    int text;
    bool high;  // high intensity on top of the text colour
};
constexpr FieldColours kNameBoxColours{platform::colour::LightGray, platform::colour::Red, true};     // light red
constexpr FieldColours kRecordNameColours{platform::colour::LightGray, platform::colour::Red, false};  // red

void setColours(Console& con, FieldColours colours);
// text filled out with blanks and cut to width, at the cursor in the field's
// colours, which stay set.
void paintField(Console& con, std::string_view text, std::size_t width, FieldColours colours);
void paintFieldAt(Console& con, int col, int row, std::string_view text, std::size_t width, FieldColours colours);

// The error highlight, the message, a line end, then the normal colours.
void errorLine(Console& con, std::string_view message);
// How an analysis that cannot go on hands back to the variable screen: the
// message in the error highlight on row 25, ENTER, and a clear screen.
void failAnalysis(Console& con, std::string_view message);

// The progress counter: number right-aligned in 4 columns (wider when it
// needs more) ending at column 78 of row 1; the cursor stays where it was,
// so the dialogue goes on below.
void showProgress(Console& con, std::int64_t number);

// Counts records as they are read and shows the number of the next record
// on every tenth.
class ProgressCounter {
public:
    explicit ProgressCounter(Console& con) : con_(con) {}

    // After each record.
    void advance() {
        ++next_;
        if (--untilShown_ == 0) {
            untilShown_ = 10;
            showProgress(con_, next_);
            con_.poll();
        }
    }
    std::int64_t records() const { return next_ - 1; }

private:
    Console& con_;
    std::int64_t next_ = 1;
    int untilShown_ = 9;  // the next record is 10
};

// A run answered from its command line (an unattended console) cannot ask
// again: a refused answer or an analysis that cannot be made ends it with
// the screen's message on standard error (this exception), status 1.
class RunFailed : public std::runtime_error {
public:
    explicit RunFailed(std::string_view screenMessage);
};

// While it lives, an unattended run writes nothing: the questions (and their
// help lines) of a run answered from its command line stay out of its
// results. Does nothing in a dialogue.
class QuestionScope {
public:
    explicit QuestionScope(Console& con);
    ~QuestionScope();
    QuestionScope(const QuestionScope&) = delete;
    QuestionScope& operator=(const QuestionScope&) = delete;

private:
    Console& con_;
    bool wasMuted_;
};

// Where a module's result screens start: an unattended run, muted through
// the dialogue, writes from here on.
void beginResults(Console& con);

}  // namespace survey
