// The real px-import and px-export run as batch jobs in a TempDir, with
// arguments and an empty standard input.
#pragma once

#include <string>
#include <vector>

#include "tests/support/batch_run.h"

namespace interchange_tests {

inline testing_support::BatchOutcome run(const testing_support::TempDir& d, const std::string& program,
                                         std::vector<std::string> args, const std::function<void()>& inChild = {}) {
    return testing_support::runBatch(d, program, "", std::move(args), inChild);
}

inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace interchange_tests
