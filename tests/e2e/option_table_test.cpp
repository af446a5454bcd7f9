// Every program's option table as its --help lists it, against the OPTIONS
// section of its manual page: each option documented there with its short
// form and its value, and nothing documented that the program refuses.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    char letter = 0;
    std::string argument;
};

// The rows after "Options:" in a --help text, by long name.
std::map<std::string, Row> helpOptions(const std::string& help) {
    std::map<std::string, Row> rows;
    std::istringstream in(help.substr(help.find("\nOptions:\n") + 1));
    static const std::regex row(R"(^  (?:-(.), |    )--([a-z][a-z0-9-]*)(?: ([^ ]+))?(?:  |$).*)");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, m, row)) continue;
        EXPECT_EQ(rows.count(m[2]), 0u) << "--" << m[2] << " twice";
        rows[m[2]] = {m[1].length() ? m[1].str()[0] : '\0', m[3]};
    }
    return rows;
}

// The tags of the OPTIONS section (the line after each .TP, its hyphens
// unescaped), by the long option each names; a tag without one (a lone
// "--") is left out.
std::map<std::string, std::string> manualOptions(const fs::path& page) {
    std::map<std::string, std::string> tags;
    std::ifstream in(page);
    bool inOptions = false, tag = false;
    static const std::regex name(R"(--([a-z][a-z0-9-]*))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        // roff's "\-" is the hyphen the program reads.
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        if (tag && std::regex_search(line, m, name)) tags[m[1]] = line;
        tag = line == ".TP";
    }
    return tags;
}

TEST(OptionTables, EveryProgramsManualPageDocumentsItsTableAndNoMore) {
    int programs = 0;
    for (const auto& e : fs::directory_iterator(PX_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        testing_support::TempDir d;
        const auto help = testing_support::runBatch(d, e.path().string(), "", {"--help"});
        ASSERT_EQ(help.status, 0);
        const auto table = helpOptions(help.out);
        ASSERT_TRUE(table.count("help") && table.count("version")) << help.out;
        EXPECT_EQ(table.at("help").letter, 'h');
        EXPECT_EQ(table.at("version").letter, 'V');
        std::set<char> letters;
        for (const auto& [option, row] : table)
            if (row.letter) {
                EXPECT_TRUE(letters.insert(row.letter).second) << "-" << row.letter << " twice";
            }
        const auto manual = manualOptions(fs::path(PX_SOURCE_DIR) / "docs/man" / (name + ".1"));
        for (const auto& [option, row] : table) {
            auto tag = manual.find(option);
            if (tag == manual.end()) {
                ADD_FAILURE() << "the manual page lacks --" << option;
                continue;
            }
            if (row.letter) {
                EXPECT_NE(tag->second.find(std::string("-") + row.letter + " "), std::string::npos) << tag->second;
            }
            if (!row.argument.empty()) {
                EXPECT_NE(tag->second.find(row.argument), std::string::npos) << tag->second;
            }
        }
        for (const auto& [option, tag] : manual) EXPECT_TRUE(table.count(option)) << "not in the table: " << tag;
        ++programs;
    }
    EXPECT_GE(programs, 12);
}

}  // namespace
