// The command line of the analysis modules. Its options answer the
// dialogue's questions: they become the answers an answers file would hold,
// read before the keyboard, so that the command line and an answers file
// give the same results. An option px-freq1, px-cross and px-stats all take
// is one row of sharedModuleOptions(); one of a single module is a row of
// the table its main passes to runModule.
#pragma once

#include <string>
#include <vector>

#include "platform/process/options.h"
#include "survey/frame.h"

namespace survey {

// --data, --labels, --var and --missing: the frame's questions, in every module.
const platform::OptionTable& frameOptions();
// The rows px-freq1, px-cross and px-stats share (not px-cases).
const platform::OptionTable& sharedModuleOptions();
// The whole table of a module: the frame's rows, the shared ones, its own.
platform::OptionTable moduleOptions(Module module, const platform::OptionTable& own);

// What the command line answers of the frame's dialogue.
struct FrameAnswers {
    std::string script;  // the answers, as an answers file holds them
    bool named = false;  // every variable the module needs was given
};

// The frame's answers from line: the files (SURVEY.TXT and LABELS.TXT when
// a later answer is given), N at the variable screen, the variables and
// their codes. Only the answers before the first one not given are kept,
// so that the dialogue asks from there. False with a usage error in error.
bool frameAnswers(const platform::CommandLine& line, Module module, FrameAnswers& out, std::string& error);

// Text given for a line question, as a line of an answers file: a line
// break would answer the next question, so it is refused.
bool answerLine(const std::string& option, const std::string& text, std::string& script, std::string& error);

// The items of a list option, split at each comma ("" is one empty item).
std::vector<std::string> commaItems(const std::string& list);

}  // namespace survey
