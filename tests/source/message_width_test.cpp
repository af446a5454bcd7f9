// The messages this project wrote fit the 80 columns where they stand: read
// from the sources, so a message changed later is measured again.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = PX_SOURCE_DIR;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Columns a piece of a C++ string literal takes on the screen: an escape is
// one character (a code page 437 byte), and so is a UTF-8 sequence.
std::size_t columns(std::string_view lit) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const auto c = static_cast<unsigned char>(lit[i]);
        if (c == '\\' && i + 1 < lit.size()) {
            if (lit[i + 1] == 'x') i += 3;
            else if (lit[i + 1] == 'u') i += 5;
            else ++i;
        } else if ((c & 0xC0) == 0x80) {
            continue;
        }
        ++n;
    }
    return n;
}

// Every string literal of a source (not raw strings, not comments), split
// at its "\n" escapes, with the line it is on.
struct Piece {
    std::string text;
    int line;
};
std::vector<Piece> literalPieces(const std::string& src) {
    std::vector<Piece> out;
    int line = 1;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
            ++line;
            continue;
        }
        // A character literal such as '"' (a quote after a digit separates digits: 10'000).
        if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            const std::size_t end = src.find('\'', i + (i + 1 < src.size() && src[i + 1] == '\\' ? 3 : 2));
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        if (c != '"' || (i > 0 && src[i - 1] == 'R')) continue;
        std::string lit;
        std::size_t j = i + 1;
        for (; j < src.size() && src[j] != '"' && src[j] != '\n'; ++j) {
            lit += src[j];
            if (src[j] == '\\' && j + 1 < src.size()) lit += src[++j];
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = lit.find("\\n", start);
            out.push_back({lit.substr(start, nl == std::string::npos ? std::string::npos : nl - start), line});
            if (nl == std::string::npos) break;
            start = nl + 2;
        }
        i = j;
    }
    return out;
}

// The folders of the programs and of the layers they write through.
const char* const kFolders[] = {"platform", "common", "survey", "freq", "cross", "stats", "entry", "cases",
                                "menu", "worksheet", "editset", "snapsave", "release", "dosmachine", "interchange"};

// Lines of the old screens that fill the row to its end, as they always did.
bool oldFullRow(const std::string& text) {
    return text == "DISPlay to VALUE1 decimal places { displays to VALUE1 in all unchanged columns }";
}

TEST(MessageWidth, NoLiteralOfTheProgramsReachesTheLastColumn) {
    // Written with a line end, a text of 80 columns would wrap and leave an empty row below it.
    int files = 0;
    for (const char* folder : kFolders)
        for (const auto& e : fs::recursive_directory_iterator(kSource / folder)) {
            const fs::path& p = e.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            if (p.string().find("/tests/") != std::string::npos) continue;
            ++files;
            for (const Piece& piece : literalPieces(readFile(p))) {
                if (oldFullRow(piece.text)) continue;
                EXPECT_LE(columns(piece.text), 79u) << p.string() << ":" << piece.line << ": " << piece.text;
            }
        }
    EXPECT_GT(files, 50);
}

// The messages the project added that stand behind other text on their row,
// with the widest that can stand before and after them.
struct Placed {
    const char* file;
    const char* literal;  // as in the source
    std::size_t before, after;
    const char* where;
};
const Placed kPlaced[] = {
    // px-stats' page two: after the indent and the figure's name.
    {"stats/report.cpp", " undefined: no variation in the pairs", 41, 0, "10 + \"Correlation ... r =\""},
    {"stats/report.cpp", "  t, p undefined: < 3 pairs", 50, 0, "after r in 9 columns"},
    {"stats/report.cpp", "undefined: X constant in the pairs", 41, 0, "after \"Regression y (NAME) = \""},
    {"stats/report.cpp", "t undefined: one has under 2 values ", 40, 0, "10 + \"T-Test (difference in means)  \""},
    {"stats/report.cpp", "t undefined: no variation in either ", 40, 0, "as above"},
    {"stats/stats.cpp", "No value of ", 0, 10 + 37, "a name of 10, then the rest"},
    {"stats/stats.cpp", "Values in ", 0, 10 + 29, "a name of 10, then the rest"},
    // The frame's and the modules' errors: four blanks, " File ", a name of 25.
    {"survey/frame.cpp", " could not be read.  Choose again .. ", 4 + 6 + 25, 0, "failAnalysis"},
    {"survey/frame.cpp", " has no records.  Choose again .. ", 4 + 6 + 25, 0, "failAnalysis"},
    {"survey/frame.cpp", " records. Choose again .. ", 4 + 6 + 25 + 10 + 8, 0, "\" has over \" and MaxCases"},
    {"survey/frame.cpp", " could not be read.  Try again.. ", 4 + 6 + 25, 0, "the labels file"},
    {"cases/cases.cpp", " has a line too long.  Choose again .. ", 4 + 6 + 25, 0, "failAnalysis"},
    {"cases/cases.cpp", " is a file being read.  Choose another name .. ", 4 + 1 + 25, 0, "errorLine"},
    {"freq/freq.cpp", " is a file being read.  Choose another name .. ", 4 + 1 + 25, 0, "errorLine"},
    {"entry/labels_entry.cpp", " value labels (200 labels lines in all).  Try again.. ", 4 + 18 + 3, 0,
     "\" Room for at most \" and up to 200"},
    // GRIDLORE: from the first column, with the largest numbers and names of 20.
    {"worksheet/cmd_files.cpp", " holds a value no worksheet file holds - nothing written", 3 + 3 + 12, 1,
     "\"  (C46 row 1000000\" and \")\""},
    {"worksheet/cmd_files.cpp", ".GLR> is not a whole worksheet file", 10 + 20, 0, "\"The file <\" and a name"},
    {"worksheet/cmd_files.cpp", " - the names follow at the next SAVE or RETRieve", 3 + 25, 1,
     "\"  (\", the longest reason and \")\""},
    {"worksheet/cmd_files.cpp", " rows are read - a column holds no more", 15 + 7, 0, "\"Only the first \" and MaxRows"},
    {"worksheet/cmd_columns.cpp", " rows can be filled - nothing put into C", 16 + 7, 2, "MaxRows and a column"},
    {"worksheet/cmd_data_entry.cpp", " values) - the rest of the data is not stored", 9 + 2 + 10 + 7, 0,
     "\"ERROR!  C45 is full (\" and MaxRows"},
    {"release/release.cpp", " memory blocks: too many for RELEASE, nothing was released.", 10 + 5, 0,
     "\"More than \" and the block limit"},
};

TEST(MessageWidth, AddedMessagesFitTheRowWhereTheyStand) {
    for (const Placed& m : kPlaced) {
        SCOPED_TRACE(std::string(m.file) + ": " + m.literal);
        const std::string src = readFile(kSource / m.file);
        EXPECT_NE(src.find(std::string("\"") + m.literal + "\""), std::string::npos) << "no longer in the source";
        EXPECT_LE(m.before + columns(m.literal) + m.after, 79u) << m.where;
    }
}

TEST(MessageWidth, ColumnsCountEscapesAndUtf8AsOneCharacter) {
    EXPECT_EQ(columns("ab"), 2u);
    EXPECT_EQ(columns("\\xCD\\xCDx"), 3u);
    EXPECT_EQ(columns("\\\"q\\\""), 3u);
    EXPECT_EQ(columns("\xE2\x95\x91 x"), 3u);
    const auto pieces = literalPieces("f(\"one\\ntwo\"); // \"not this\"\nchar q = '\"'; n = 10'000; g(\"three\");");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "one");
    EXPECT_EQ(pieces[1].text, "two");
    EXPECT_EQ(pieces[2].text, "three");
    EXPECT_EQ(pieces[2].line, 2);
}

}  // namespace
