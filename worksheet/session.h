// One run of GRIDLORE: the worksheet, the program state, the output device
// and the command being processed.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "worksheet/math/fault.h"
#include "worksheet/math/random.h"
#include "worksheet/output.h"
#include "worksheet/parse.h"
#include "worksheet/worksheet.h"

namespace worksheet {

// Cleared before each command.
struct CommandFlags {
    bool executed = false;    // a column command's routine ran
    bool recognised = false;  // a word that needs no arguments ran
    bool error = false;       // an argument check failed
    bool noArguments = false; // neither column nor value was given
    bool nameNotFound = false;
};

class Session {
public:
    explicit Session(platform::Console& con) : con(con), out(con) {}

    platform::Console& con;
    Output out;
    Worksheet ws;
    int defaultDecimals = 3;
    bool printerAnnounced = false;
    // IRANdom and URANdom draw from it for the whole run.
    math::RandomSource random;

    ParsedCommand cmd;
    CommandFlags flags;

    // An argument check failed: the message, and the command counts as refused.
    void refuse(std::string_view message);
    void refuse(Fault fault, long long number = 0, std::string_view columns = {});
    // Refuses unless the fault is none; true when it refused.
    bool refused(Fault fault, long long number = 0);
    // The argument-error reports other commands share.
    void noDataIn(long long column);
    void noDestination();
    void lengthsNotEqual();

    // Reads a line on the console in the colour of typed input.
    std::string readLine(std::size_t maxLen);
    // One key without echo.
    int readKey() { return con.readKey(); }
};

}  // namespace worksheet
