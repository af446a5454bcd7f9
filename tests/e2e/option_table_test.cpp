// Every program's option table as its --help lists it, against the OPTIONS
// section of its manual page: each option documented there with its short
// form and its value, and nothing documented that the program refuses.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/batch_run.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    char letter = 0;
    std::string argument;
};

// The option name at the start of text ("--name..."): letters, digits and
// hyphens after the two dashes; empty when text starts otherwise.
std::string longName(std::string_view text) {
    if (text.substr(0, 2) != "--" || text.size() < 3 || text[2] < 'a' || text[2] > 'z') return {};
    std::size_t end = 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                 std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
        ++end;
    return std::string(text.substr(2, end - 2));
}

// The rows after "Options:" in a --help text, by long name: "  -x, --name ARG"
// or "      --name ARG", then the help.
std::map<std::string, Row> helpOptions(const std::string& help) {
    std::map<std::string, Row> rows;
    std::istringstream in(help.substr(help.find("\nOptions:\n") + 1));
    for (std::string line; std::getline(in, line);) {
        Row row;
        std::string_view rest(line);
        if (rest.size() > 6 && rest.substr(0, 3) == "  -" && rest.substr(4, 2) == ", ") {
            row.letter = rest[3];
            rest.remove_prefix(6);
        } else if (rest.substr(0, 8) == "      --") {
            rest.remove_prefix(6);
        } else {
            continue;
        }
        const std::string name = longName(rest);
        if (name.empty()) continue;
        rest.remove_prefix(2 + name.size());
        if (rest.size() > 1 && rest[0] == ' ' && rest[1] != ' ') row.argument = rest.substr(1, rest.find(' ', 1) - 1);
        EXPECT_EQ(rows.count(name), 0u) << "--" << name << " twice";
        rows[name] = row;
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
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        // roff's "\-" is the hyphen the program reads.
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        if (tag)
            for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2))
                if (std::string name = longName(std::string_view(line).substr(at)); !name.empty()) {
                    tags[name] = line;
                    break;
                }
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
