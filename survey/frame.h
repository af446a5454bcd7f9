// The opening dialogue and data reading shared by the analysis modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_weights.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"
#include "platform/terminal/console.h"
#include "survey/labels.h"
#include "survey/labelsfile.h"

namespace survey {

using platform::Console;

// MaxCases: records an analysis can hold.
constexpr std::int64_t kMaxCases = 10'000'000;

enum class Module { Freq, Cross, Stats, Cases };

// The points in which the modules' frames differ.
struct ModuleTraits {
    std::string_view name = {};
    std::string_view description = {};
    std::string_view purpose = {};  // one line for the help key
    bool descriptionOnFirstScreen = true;
    int variables = 1;            // 1 or 2
    bool secondOptional = false;  // the second variable may be left out
    std::string_view firstPrompt = {};
    std::string_view secondPrompt = {};
    std::string_view notFound = " not found : select again .. ";
    int missingNameWidth = 12;  // 0: the name as typed
    std::string_view missingNameTail = {};
    bool realValues = false;
    bool flagAbove20 = false;
    bool readsData = true;  // false: the module reads the records itself
};
const ModuleTraits& traitsOf(Module m);

struct ChosenVariable {
    std::string name;  // as typed, upper-cased
    VariableRef ref;
    std::int16_t missing = 0;
    double missingReal = 0;
    std::vector<std::int16_t> values;  // index 0 is case 1
    std::vector<double> reals;         // the modules that read reals
    bool above20 = false;
};

// Case weights (--weight NAME): a case of weight w counts as w cases. A case
// whose weight is not a positive number (0, negative, not a number, or no
// field at all) is dropped as if it were not in the file.
struct Weighting {
    std::string name;  // empty: every case counts once
    VariableRef ref;
    bool on() const { return !name.empty(); }
};

struct Analysis {
    std::vector<ChosenVariable> vars;
    std::int64_t n = 0;  // cases read (and kept)
    // With weights: one per case kept, and the records dropped.
    common::CaseWeights weights;
    std::int64_t dropped = 0;
};

class ModuleFrame {
public:
    ModuleFrame(Console& con, Module module);

    // First screen, both file questions and the labels list.
    void openFiles();
    // Variable screen, selection, missing-value codes and (for the modules
    // that do) reading the data. False when the user leaves with X.
    bool nextAnalysis(Analysis& a);
    // The whole module: openFiles, then analyse each analysis until X.
    template <class F>
    int run(F&& analyse) {
        openFiles();
        Analysis a;
        while (nextAnalysis(a)) analyse(a);
        return 0;
    }

    Console& console() { return con_; }
    const ModuleTraits& traits() const { return traits_; }
    const LabelsList& labels() const { return labels_; }
    // As the user formed them (upper case, ".TXT" added).
    const std::string& dataFileName() const { return dataName_; }
    const std::string& labelsFileName() const { return labelsName_; }
    // Where they are on this system.
    const std::string& dataPath() const { return dataPath_; }
    const std::string& labelsPath() const { return labelsPath_; }

    // Weights every analysis by the variable of that name: it must stand in
    // the labels file, which is asked for again until it does.
    // Names are upper case in the labels file, as typed ones are made.
    // By the variable named, or (an empty name) not at all.
    void weightBy(std::string_view name) { weighting_.name = platform::upperAscii(name); }
    const Weighting& weighting() const { return weighting_; }

    // Lowers MaxCases, so that tests can reach it without huge files.
    void setMaxCases(std::int64_t m) { maxCases_ = m; }

private:
    void firstScreen();
    std::string askFile(std::string_view prompt, std::string_view notFoundTail, std::string& path);
    bool loadLabels(std::string& problem);
    bool findWeight(std::string& problem);
    bool variableScreen();
    bool chooseVariables(Analysis& a);
    void askMissingCodes(Analysis& a);
    bool readData(Analysis& a);

    Console& con_;
    const ModuleTraits& traits_;
    LabelsList labels_;
    std::string dataName_, labelsName_, dataPath_, labelsPath_;
    std::int64_t maxCases_ = kMaxCases;
    Weighting weighting_;
};

}  // namespace survey
