/*
 * Starts the worksheet on the console runProgram supplies, and passes back the status it returns.
 */
#include <string>
#include <vector>

#include "platform/process/program.h"
#include "worksheet/gridlore.h"

// GRIDLORE takes no arguments.
int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, [](platform::Console& con, const std::vector<std::string>&) {
        return worksheet::runGridlore(con);
    });
}
