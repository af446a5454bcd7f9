// The suite's sample survey copied into a test's own directory, and a real
// program of the suite run there as a batch job.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/batch_run.h"
#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace testing_support {

// PX_SOURCE_DIR is the source tree, as the test's target defines it.
struct SampleSurvey : TempDir {
    SampleSurvey() {
        for (const char* name : {"SURVEY.TXT", "LABELS.TXT"})
            std::filesystem::copy_file(std::filesystem::path(PX_SOURCE_DIR) / "examples" / name,
                                       std::filesystem::path(path()) / name);
    }
};

// The built program by its name, with the answers on standard input;
// inChild as runBatch takes it.
inline BatchOutcome runModule(const TempDir& d, const std::string& program, const std::string& answers,
                              const std::vector<std::string>& args = {}, const std::function<void()>& inChild = {}) {
    const std::string bin = pty_harness::findBinary(program);
    EXPECT_FALSE(bin.empty()) << program;
    return runBatch(d, bin, answers, args, inChild);
}

}  // namespace testing_support
