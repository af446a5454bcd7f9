#include <cstdio>
#include <string>
#include <vector>

#include "interchange/export.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    int status = interchange::runExport(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (std::fflush(stdout) != 0 && status == 0) return 1;
    return status;
}
