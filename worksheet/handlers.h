// The command routines the table points to.
#pragma once

#include <string>
#include <vector>

namespace worksheet {

class Session;

// General commands
void ShowInformation(Session& s);
void ShowHelp(Session& s);
void PrintColumns(Session& s);
void cmdPrinterOn(Session& s);
void cmdPrinterOff(Session& s);
void cmdNothing(Session& s);  // NOTE, and "stop" with more on the line

// Data entry and files
void cmdSet(Session& s);
void cmdRead(Session& s);
void cmdName(Session& s);
void cmdSave(Session& s);
void cmdRetrieve(Session& s);
void cmdDirectory(Session& s);
void cmdLogDrive(Session& s);
void cmdFileRead(Session& s);
void cmdFileWrite(Session& s);
void cmdFileErase(Session& s);

// Generation, edit and row commands, and the charts
void cmdGeneration(Session& s);  // COPY, DEFIne, ERASe, GENErate, JOIN, URANdom, IRANdom
void cmdSelection(Session& s);   // PICK, RECOde, CHOOse, OMIT, DELEte
void cmdSubstitute(Session& s);  // SUBStitute, PUT
void cmdRowCommand(Session& s);  // RDEScribe, RSUM, RMEAn, RMEDian, RMINimum, RMAXimum, RSTAndard, RSTD
void cmdPlot(Session& s);
void cmdHistogram(Session& s);

// The lines of a help page as the table gives them (without title and footer).
std::vector<std::string> helpPageText(int page);

// SAVE with the name asked for, as the exit dialogue runs it.
void saveAskingName(Session& s);

}  // namespace worksheet
