/*
 * Hands the entry module to the platform's program runner and returns the runner's result as exit
 * status.
 */
#include <string>
#include <vector>

#include "entry/entry.h"
#include "platform/process/program.h"

// The module takes no arguments.
int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, [](platform::Console& con, const std::vector<std::string>&) {
        return entry::runEntry(con);
    });
}
