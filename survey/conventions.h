// Screen conventions of the suite's modules: colours, title block, the
// variable list, names as the modules form them, and the opening tune.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "survey/labels.h"

namespace survey {

using platform::Console;

constexpr std::string_view kSuiteName = "PANOPTIX";

void NormalColours(Console& con);   // white on blue
void ErrorHighlight(Console& con);  // four blanks, red on light grey, bell
void InputColours(Console& con);    // black on light grey
void DrawNameBox(Console& con);     // ten light red on light grey blanks

// The title words: the module name, twelve blanks and the suite name.
std::string titleWords(std::string_view module);
// Tildes under both title words, with gap blanks between the two runs.
std::string titleUnderline(std::string_view module, int gap = 12);
// First form: title words, underline, then emptyLines empty lines.
void writeTitleFirstForm(Console& con, std::string_view module, int emptyLines = 1);
// Second form: title words with "File: " and the data file name, underline
// followed by one blank.
void writeTitleSecondForm(Console& con, std::string_view module, std::string_view dataFile);
// Third form (result screens): wider spacing and the file name at the right.
void writeTitleThirdForm(Console& con, std::string_view module, std::string_view dataFile);

// Each variable's name padded and cut to 16 columns on the current line,
// then the line ended twice.
void ShowVariableList(Console& con, const LabelsList& labels);

// The old field of a typed file name.
constexpr std::size_t kFileNameField = 25;
// A typed file name as the analysis modules form it: upper case, ".TXT"
// added when it holds no point, cut to kFileNameField characters; a name
// with a folder in it, or typed longer than that, is not cut.
std::string formDataFileName(std::string_view typed);

// The record line without its leading blanks.
std::string_view StripLeadingBlanks(std::string_view line);

// Ten notes; silent when the first argument is exactly "off" or "OFF".
void playOpeningTune(Console& con);
bool silencesTune(std::string_view argument);
bool tuneSilenced(int argc, const char* const* argv);

}  // namespace survey
