/*
 * Sets the console colours, writes the title blocks and plays the opening tune for the suite's
 * modules, and forms file names and record lines from text. The colour routines change only the
 * console's current attributes, so they must run before the text they are meant for. Nothing is
 * kept here between calls; what lasts is the state of the Console passed in.
 */
#include "survey/conventions.h"

#include "common/format.h"
#include "platform/files/dosname.h"
#include "survey/dialogue.h"

namespace survey {

namespace colour = platform::colour;

void NormalColours(Console& con) {
    con.textBackground(colour::Blue);
    con.textColor(colour::LightGray);
    con.highVideo();
}

void ErrorHighlight(Console& con) {
    // Written before the colours change, so the blanks keep the caller's colours and only the
    // message that follows is highlighted.
    con.write("    ");
    con.textBackground(colour::LightGray);
    con.textColor(colour::Red);
    con.lowVideo();
    con.bell();
}

void InputColours(Console& con) {
    con.textBackground(colour::LightGray);
    con.textColor(colour::Black);
    con.lowVideo();
}

void DrawNameBox(Console& con) {
    paintField(con, "", 10, kNameBoxColours);
    con.textBackground(colour::Blue);
    con.textColor(colour::LightGray);
}

std::string titleWords(std::string_view module) {
    return std::string(module) + std::string(12, ' ') + std::string(kSuiteName);
}

// The gap must not be negative: the cast to size_t would turn it into a huge length. A module name
// of 4 letters gives 4 tildes, 12 blanks and 8 tildes.
std::string titleUnderline(std::string_view module, int gap) {
    return std::string(module.size(), '~') + std::string(static_cast<std::size_t>(gap), ' ') +
           std::string(kSuiteName.size(), '~');
}

void writeTitleFirstForm(Console& con, std::string_view module, int emptyLines) {
    con.writeLine(titleWords(module));
    con.writeLine(titleUnderline(module));
    for (int i = 0; i < emptyLines; ++i) con.writeLine();
}

void writeTitleSecondForm(Console& con, std::string_view module, std::string_view dataFile) {
    con.write(titleWords(module));
    con.write("           File: ");
    con.writeLine(dataFile);
    con.writeLine(titleUnderline(module) + " ");
}

void writeTitleThirdForm(Console& con, std::string_view module, std::string_view dataFile) {
    // The 22 blanks must equal the gap given to titleUnderline below, or the second run of tildes
    // slips from under the suite name.
    con.writeLine(std::string(module) + std::string(22, ' ') + std::string(kSuiteName) + std::string(18, ' ') +
                  "File: " + std::string(dataFile));
    con.writeLine(titleUnderline(module, 22));
}

void ShowVariableList(Console& con, const LabelsList& labels) {
    for (const std::string& name : labels.variableNames()) con.write(common::padCut(name, 16));
    con.writeLine();
    con.writeLine();
}

std::string formDataFileName(std::string_view typed) {
    std::string name = platform::upperAscii(typed);
    if (name.find('.') == std::string::npos) name += ".TXT";
    // A plain name of the old length keeps the old cut; a path to another
    // folder, or a longer name, is taken whole (cut, it would name nothing).
    const bool plain = typed.find_first_of("/\\") == std::string_view::npos;
    // The cut comes after the extension is added: a plain name of 23 letters grows to 27 and is
    // cut to 25, ending in ".TX".
    if (plain && typed.size() <= kFileNameField && name.size() > kFileNameField) name.resize(kFileNameField);
    return name;
}

// Only spaces are skipped, not tabs, and a blank line gives an empty view. The result points into
// the caller's text, which must outlive it.
std::string_view StripLeadingBlanks(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string_view() : line.substr(i);
}

namespace {
struct Note {
    int hz, ms;
};
constexpr Note kTune[10] = {{262, 500}, {262, 475}, {294, 175}, {262, 250}, {247, 250},
                            {220, 250}, {247, 250}, {262, 500}, {294, 500}, {330, 500}};
}  // namespace

void playOpeningTune(Console& con) {
    for (const Note& n : kTune) {
        con.sound(n.hz);
        con.delay(n.ms);
        con.noSound();
        // The short silence keeps equal neighbours apart: the first two notes are both 262 Hz.
        con.delay(3);
    }
    con.delay(100);
    con.noSound();
}

bool silencesTune(std::string_view argument) { return argument == "off" || argument == "OFF"; }

bool tuneSilenced(int argc, const char* const* argv) { return argc > 1 && silencesTune(argv[1]); }

}  // namespace survey
