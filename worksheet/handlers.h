// The command routines the table points to: each gets the row of the word
// typed, and a routine serving several words switches on its operation.
#pragma once

#include <string>
#include <vector>

namespace worksheet {

class Session;
struct CommandRow;

// General commands
void ShowInformation(Session& s, const CommandRow&);
void ShowHelp(Session& s, const CommandRow&);
void PrintColumns(Session& s, const CommandRow&);
void cmdPrinterOn(Session& s, const CommandRow&);
void cmdPrinterOff(Session& s, const CommandRow&);
void cmdNothing(Session& s, const CommandRow&);  // NOTE, and STOP with more on the line

// Data entry and files
void cmdSet(Session& s, const CommandRow&);
void cmdRead(Session& s, const CommandRow&);
void cmdName(Session& s, const CommandRow&);
void cmdSave(Session& s, const CommandRow&);
void cmdRetrieve(Session& s, const CommandRow&);
void cmdDirectory(Session& s, const CommandRow&);
void cmdLogDrive(Session& s, const CommandRow&);
void cmdFileRead(Session& s, const CommandRow&);
void cmdFileWrite(Session& s, const CommandRow&);
void cmdFileErase(Session& s, const CommandRow&);

// Column statistics, arithmetic and functions
void cmdColumnStatistic(Session& s, const CommandRow& row);  // SUM, COUNt, AVERage, MEAN, ... DESCribe
void cmdArithmetic(Session& s, const CommandRow& row);       // ADD, SUBTract, MULTiply, DIVIde, RAISe
void cmdFunction(Session& s, const CommandRow& row);         // ABSolute, SQRT, LOGE, EXPOnent
void cmdRound(Session& s, const CommandRow&);
void cmdDisplay(Session& s, const CommandRow&);
void cmdSort(Session& s, const CommandRow&);
void cmdRank(Session& s, const CommandRow&);

// Tests and bivariate statistics
void cmdTDistribution(Session& s, const CommandRow&);
void cmdChiDistribution(Session& s, const CommandRow&);
void cmdCorrelate(Session& s, const CommandRow&);
void cmdRegress(Session& s, const CommandRow&);
void cmdTTest(Session& s, const CommandRow&);
void cmdTInterval(Session& s, const CommandRow&);
void cmdTwoSample(Session& s, const CommandRow& row);  // TWOSample and POOLed
void cmdMannWhitney(Session& s, const CommandRow&);
void cmdChiSquare(Session& s, const CommandRow&);
void cmdContingency(Session& s, const CommandRow&);

// Generation, edit and row commands, and the charts
void cmdGeneration(Session& s, const CommandRow& row);  // COPY, DEFIne, ERASe, GENErate, JOIN, URANdom, IRANdom
void cmdSelection(Session& s, const CommandRow& row);   // PICK, RECOde, CHOOse, OMIT, DELEte
void cmdSubstitute(Session& s, const CommandRow&);      // SUBStitute, PUT
void cmdRowCommand(Session& s, const CommandRow& row);  // RDEScribe, RSUM, RMEAn, RMEDian, RMINimum, ...
void cmdPlot(Session& s, const CommandRow&);
void cmdHistogram(Session& s, const CommandRow&);

// The INFO listing, also at start-up and after RETRieve.
void ShowInformation(Session& s);
// The lines of a help page as the table gives them (without title and footer).
std::vector<std::string> helpPageText(int page);
// SAVE with the name asked for, as the exit dialogue runs it.
void saveAskingName(Session& s);

}  // namespace worksheet
