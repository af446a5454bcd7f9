// The real px-import on one small fixture of every source format (the binary
// ones written here through ReadStat's writer, the CSV by hand), on damaged
// files, existing outputs, --vars, the split into pairs and the report.

#include <gtest/gtest.h>
#include <readstat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "interchange/formats.h"
#include "interchange/import.h"
#include "interchange/readstat_io.h"
#include "interchange/tests/run.h"
#include "survey/labelsfile.h"
#include "tests/support/pty_harness.h"

namespace {

using interchange_tests::crlf;
using interchange_tests::run;
using testing_support::TempDir;

// The tests build an input inside a TempDir, hand it to px-import and judge the exit status, both
// output streams and the files left behind; the one-byte-change test instead calls readStatFile
// and planImport in its own process. Binary inputs come from ReadStat's writer, which passes its
// bytes through this callback into the std::ofstream given as the context pointer. Fixtures are
// written under relative names and read back through the TempDir, so the TempDir has to exist
// before writeFixture is called. One set of four cases is shared by the formats, so one expected
// data file serves them all.
ssize_t toFile(const void* data, size_t len, void* ctx) {
    static_cast<std::ofstream*>(ctx)->write(static_cast<const char*>(data), static_cast<std::streamsize>(len));
    return static_cast<ssize_t>(len);
}

// Picks the readstat_begin_writing call and the settings made before it. Sav and Zsav share the
// same call and differ only in the compression setting.
enum class Fixture { Sav, Zsav, Por, Dta, Sas7bdat, Xpt };

// Q1 (labelled 1 Yes, 2 No where the format keeps value labels), AGE (a
// measurement) and TOWN (a string); the third case misses Q1 and AGE, the
// fourth has no town. A townLabel labels Bern, with its key as given.
void writeFixture(const std::string& path, Fixture kind, const char* townLabel = nullptr) {
    // The stream has to outlive every writer call, since ReadStat holds only its address. It is
    // flushed and closed when the function returns, so a caller can read the file straight
    // afterwards.
    std::ofstream file(path, std::ios::binary);
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, toFile);
    // The valueLabels column in OneFixturePerSourceFormat has to agree with this choice, because
    // the expected labels entries depend on it.
    bool labels = kind != Fixture::Sas7bdat && kind != Fixture::Xpt;
    if (kind == Fixture::Dta) readstat_writer_set_file_format_version(w, 118);
    if (kind == Fixture::Zsav) readstat_writer_set_compression(w, READSTAT_COMPRESS_BINARY);
    readstat_variable_t* q1 = readstat_add_variable(w, "Q1", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label(q1, "Answer");
    if (labels) {
        // Stata keys its value labels by integers, so the set is INT32 there although Q1 itself
        // stays a double; the SPSS formats take double keys.
        readstat_label_set_t* set =
            readstat_add_label_set(w, kind == Fixture::Dta ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, "yesno");
        if (kind == Fixture::Dta) {
            readstat_label_int32_value(set, 1, "Yes");
            readstat_label_int32_value(set, 2, "No");
        } else {
            readstat_label_double_value(set, 1, "Yes");
            readstat_label_double_value(set, 2, "No");
        }
        readstat_variable_set_label_set(q1, set);
    }
    readstat_variable_t* age = readstat_add_variable(w, "AGE", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label(age, "Age in years");
    readstat_variable_t* town = readstat_add_variable(w, "TOWN", READSTAT_TYPE_STRING, 8);
    readstat_variable_set_label(town, "Town");
    // The label text Berne differs from the stored value Bern, so a test can tell from the output
    // whether the label was matched or the value itself was shown.
    if (townLabel) {
        readstat_label_set_t* set = readstat_add_label_set(w, READSTAT_TYPE_STRING, "towns");
        readstat_label_string_value(set, townLabel, "Berne");
        readstat_variable_set_label_set(town, set);
    }
    // The begin calls take the number of rows before any row is written, so this must equal the
    // number of rows the loop below inserts. Variables, labels and label sets are also complete by
    // then, as the file's dictionary is built from them.
    const int rows = 4;
    switch (kind) {
        case Fixture::Sav:
        case Fixture::Zsav: readstat_begin_writing_sav(w, &file, rows); break;
        case Fixture::Por: readstat_begin_writing_por(w, &file, rows); break;
        case Fixture::Dta: readstat_begin_writing_dta(w, &file, rows); break;
        case Fixture::Sas7bdat: readstat_begin_writing_sas7bdat(w, &file, rows); break;
        case Fixture::Xpt: readstat_begin_writing_xport(w, &file, rows); break;
    }
    // NAN stands for "no answer" in these arrays only: the loop turns it into an explicit missing
    // value and never writes it as a number. The empty town is inserted as an ordinary empty
    // string.
    const double q[] = {1, 2, NAN, 1}, a[] = {34, 51.5, NAN, 20};
    const char* t[] = {"Bern", "Zug", "Bern", ""};
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(w);
        std::isnan(q[r]) ? readstat_insert_missing_value(w, q1) : readstat_insert_double_value(w, q1, q[r]);
        std::isnan(a[r]) ? readstat_insert_missing_value(w, age) : readstat_insert_double_value(w, age, a[r]);
        readstat_insert_string_value(w, town, t[r]);
        readstat_end_row(w);
    }
    EXPECT_EQ(readstat_end_writing(w), READSTAT_OK) << path;
    readstat_writer_free(w);
}

// The towns are recoded to Bern 1 and Zug 2, and whatever is missing becomes 0. The third case,
// with no Q1 and no AGE but Bern, therefore reads 0,0,1, and the fourth, with an empty town, ends
// in 0.
const std::string kFixtureData = crlf({"1,34,1", "2,51.5,2", "0,0,1", "1,20,0"});

TEST(Import, OneFixturePerSourceFormat) {
    struct Case {
        const char* file;
        Fixture kind;
        bool valueLabels;
    } cases[] = {
        {"f.sav", Fixture::Sav, true},       {"f.zsav", Fixture::Zsav, true},
        {"f.por", Fixture::Por, true},       {"f.dta", Fixture::Dta, true},
        {"f.sas7bdat", Fixture::Sas7bdat, false}, {"f.xpt", Fixture::Xpt, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each format: the outputs have the same names every time, and without
        // --force an existing one would make the next run fail.
        TempDir d;
        writeFixture(c.file, c.kind);
        auto r = run(d, PX_IMPORT, {c.file});
        ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
        EXPECT_EQ(d.read("SURVEY.TXT"), kFixtureData) << c.file;
        // Without value labels the codes 1 and 2 still get entries of their
        // own, or they would show AGE's and TOWN's.
        std::string labels = c.valueLabels ? crlf({"\"Q1\",\"Answer\"", "\"Q1\",\"Yes\"", "\"Q1\",\"No\""})
                                           : crlf({"\"Q1\",\"Answer\"", "\"Q1\",\"\"", "\"Q1\",\"\""});
        // A variable's first entry carries its name and label, and the entries of its codes follow
        // in code order. AGE is a measurement and so has the first entry alone.
        labels += crlf({"\"AGE\",\"Age in years\"", "\"TOWN\",\"Town\"", "\"TOWN\",\"Bern\"", "\"TOWN\",\"Zug\""});
        EXPECT_EQ(d.read("LABELS.TXT"), labels) << c.file;
        EXPECT_NE(r.out.find(c.valueLabels ? "coded" : "measurement"), std::string::npos) << r.out;
        // KIND and MISSING are neighbouring columns, so this finds TOWN's row with 0 as the code
        // for the empty town.
        EXPECT_NE(r.out.find("recoded-string 0"), std::string::npos) << r.out;
    }
}

TEST(Import, RegressionPortableFileAsPsppWritesIt) {
    // PSPP's character table gives the digits, '-', '(' and ')' a second
    // place further on, and its string value labels keep the blanks that pad
    // a string to its width: the digits must still read as digits, and the
    // label must still find its value.
    TempDir d;
    // Bern and four blanks make eight characters, the width of TOWN, while the cases hold the
    // plain text.
    writeFixture("f.por", Fixture::Por, "Bern    ");
    std::string por = d.read("f.por");
    // A portable file is broken into lines, so a character's place in the format is not its byte
    // offset. This list translates one into the other: at[n] is the offset of the n-th character,
    // counted from 0 without line ends.
    std::vector<std::size_t> at;  // the file offsets of the characters, line ends left out
    for (std::size_t i = 0; i < por.size(); ++i)
        if (por[i] != '\r' && por[i] != '\n') at.push_back(i);
    // Each pair is a position in the character table and the characters to put there from that
    // position on. The table follows 200 characters of header, so the digit 5, fifth in the run
    // starting at 168, goes to character 200 + 168 + 4 = 372.
    const std::pair<int, const char*> second[] = {{163, "-"}, {168, "123456789"}, {180, "-()"}};
    for (auto [position, chars] : second)
        for (std::size_t k = 0; chars[k]; ++k) por[at[200 + static_cast<std::size_t>(position) + k]] = chars[k];
    d.write("f.por", por);
    auto r = run(d, PX_IMPORT, {"f.por"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("SURVEY.TXT"), kFixtureData);
    // Bern appears as Berne, which proves that the padded key found its value; Zug has no label
    // and keeps its own text.
    EXPECT_EQ(d.read("LABELS.TXT"), crlf({"\"Q1\",\"Answer\"", "\"Q1\",\"Yes\"", "\"Q1\",\"No\"",
                                          "\"AGE\",\"Age in years\"", "\"TOWN\",\"Town\"", "\"TOWN\",\"Berne\"",
                                          "\"TOWN\",\"Zug\""}));
}

TEST(Import, CsvWrittenByHand) {
    TempDir d;
    // The same four cases as the binary fixtures, with semicolons between the fields, one quoted
    // heading, and both an empty field and NA for a missing number. The data file must therefore
    // equal kFixtureData.
    d.write("f.csv", "q1;\"age\";town\r\n1;34;Bern\r\n2;51.5;Zug\r\n;NA;Bern\r\n1;20;\r\n");
    auto r = run(d, PX_IMPORT, {"f.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("SURVEY.TXT"), kFixtureData);
    EXPECT_EQ(d.read("LABELS.TXT"), crlf({"\"Q1\",\"\"", "\"Q1\",\"\"", "\"Q1\",\"\"", "\"AGE\",\"\"", "\"TOWN\",\"\"",
                                          "\"TOWN\",\"Bern\"", "\"TOWN\",\"Zug\""}));
    EXPECT_NE(r.out.find("name made Q1"), std::string::npos);
    EXPECT_TRUE(r.err.empty()) << "no progress bar when standard error is not a terminal: " << r.err;
}

TEST(Import, RegressionACutHeaderIsKeptAsTheLabel) {
    TempDir d;
    // The euro sign is three bytes in UTF-8 but one character, so "Spend (€)" has nine characters
    // and gives the nine of SPEND____. The third heading is cut to ten characters for the name and
    // to 25 for the label.
    d.write("f.csv", "Spend (\xE2\x82\xAC),age,Satisfaction with the local council\n12.5,30,1.5\n");
    auto r = run(d, PX_IMPORT, {"f.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // age only changed its case; code page 437 has no euro sign.
    EXPECT_EQ(d.read("LABELS.TXT"),
              crlf({"\"SPEND____\",\"Spend (?)\"", "\"AGE\",\"\"", "\"SATISFACTI\",\"Satisfaction with the loc\""}));
    EXPECT_NE(r.out.find("source name kept as the label, 1 character(s) shown as ?"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("source name kept as the label, cut to 25"), std::string::npos) << r.out;
}

TEST(Import, OrderStatesATextColumnsCodes) {
    TempDir d;
    d.write("f.csv", "satisf,n\nHappy,1\nVery happy,2\nUnhappy,3\nNA,4\n\"Yes, but\",5\n");
    // The place in the list is the code: Unhappy 1, Happy 2, Very happy 3, "Yes, but" 4, and NA
    // becomes 0. The backslash keeps the comma inside the last text instead of starting a fifth
    // one. The variable is found whatever the case of its name.
    auto r = run(d, PX_IMPORT, {"f.csv", "--order=satisf=Unhappy,Happy,Very happy,Yes\\, but"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("SURVEY.TXT"), crlf({"2,1", "3,2", "1,3", "0,4", "4,5"}));
    // Status 2 is for an argument that is not of the form NAME=TEXT,...; status 1 is for a
    // well-formed order that does not fit the data or contradicts itself.
    struct Bad {
        std::vector<std::string> args;
        int status;
        const char* why;
    } bad[] = {
        {{"--order", "SATISF"}, 2, "'SATISF' is not NAME=TEXT,TEXT,..."},
        {{"--order", "=a,b"}, 2, "is not NAME=TEXT"},
        {{"--order", "NOSUCH=a"}, 1, "--order: no variable NOSUCH"},
        {{"--order", "N=1,2"}, 1, "--order: N is not a text column"},
        {{"--order", "SATISF=Happy,Unhappy,Yes\\, but"}, 1, "SATISF holds \"Very happy\", which the order does not name"},
        {{"--order", "SATISF=Happy,Happy"}, 1, "\"Happy\" is named twice"},
        {{"--order", "SATISF=Unhappy,Happy,Very happy,Yes\\, but", "--order", "satisf=a"}, 1, "satisf is ordered twice"},
    };
    for (const Bad& b : bad) {
        // The first run left SURVEY.TXT and LABELS.TXT behind, so these runs name other outputs;
        // otherwise they would stop at the existing files and not at the order.
        std::vector<std::string> args = {"f.csv", "--data", "X.TXT", "--labels", "XL.TXT"};
        args.insert(args.end(), b.args.begin(), b.args.end());
        r = run(d, PX_IMPORT, args);
        EXPECT_EQ(r.status, b.status) << b.why;
        EXPECT_NE(r.err.find(b.why), std::string::npos) << r.err;
        EXPECT_FALSE(d.exists("X.TXT"));
    }
}

TEST(Import, RegressionTheReportPadsByCharactersAndCutsLongTexts) {
    // A non-ASCII source name shifted its row when padded by bytes; a 10 MB
    // text was repeated whole in the report.
    TempDir d;
    d.write("f.csv", "\xC3\xA9t\xC3\xA9,town\n1,\"" + std::string(10'000'000, 'x') + "\"\n2,Bern\n");
    auto r = run(d, PX_IMPORT, {"f.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.out.size(), 2000u);
    // The long text is quoted by its first 40 characters and its full size. It has code 2 although
    // it stands in the first case, since Bern takes code 1.
    EXPECT_NE(r.out.find("\"" + std::string(40, 'x') + "... (10000000 bytes)\"=2"), std::string::npos) << r.out;
    std::istringstream lines(r.out);
    std::string line, heading;
    while (std::getline(lines, line) && line.rfind("PAIR ", 0) != 0) {
    }
    heading = line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.substr(0, 7), "1    1 ");
    // The CHANGES column starts at the same character in the row as in the heading.
    std::size_t changes = heading.find("CHANGES"), shown = 0;
    // Counts characters, not bytes: a UTF-8 continuation byte has the top bits 10 and is skipped.
    // The source name été is five bytes but adds three. The count stops at "name", the first word
    // of the CHANGES text.
    for (std::size_t i = 0; i < line.size() && line.compare(i, 4, "name") != 0; ++i) shown += (line[i] & 0xC0) != 0x80;
    EXPECT_EQ(shown, changes) << line;
}

TEST(Import, AProgressBarOnATerminal) {
    TempDir d;
    d.write("f.csv", "a,b\n1,2\n3,4\n");
    // The child gets a pseudo-terminal, so its standard error is a terminal and the bar is drawn;
    // through run it would stay silent.
    pty_harness::PtyProcess p(PX_IMPORT, {.args = {"f.csv"}, .cwd = d.path()});
    ASSERT_TRUE(p.error().empty()) << p.error();
    ASSERT_TRUE(p.waitForText("PAIR FIELD"));
    EXPECT_EQ(p.waitExit().code, 0);
    EXPECT_NE(p.output().find("reading f.csv ["), std::string::npos) << p.output();
    // The bar's line is cleared before the report.
    EXPECT_LT(p.output().find("\r\x1b[K"), p.output().find("f.csv: 2 cases"));
}

TEST(Import, LabelsTheReadersWouldTakeForUtf8AreWrittenAsUtf8) {
    // In code page 437 these two box characters are the bytes C3 A9, which
    // read as UTF-8 would be one letter.
    TempDir d;
    d.write("box.csv", "town\n\xE2\x94\x9C\xE2\x8C\x90\n");
    auto r = run(d, PX_IMPORT, {"box.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    survey::LabelsList list;
    ASSERT_EQ(survey::readLabelsFile(d.path() + "/LABELS.TXT", list), survey::LabelsFileProblem::None);
    ASSERT_EQ(list.count(), 2);
    // Entry 1 is the variable's own and entry 2 the town. The reader gives the two code page 437
    // bytes back, which shows that it took the file for UTF-8 and converted the two box
    // characters, not one letter.
    EXPECT_EQ(list.entry(2).text, "\xC3\xA9");
}

TEST(Import, TheReportShowsNoControlBytesOfTheSource) {
    TempDir d;
    // The last text holds the one-character CSI of the C1 controls, in UTF-8.
    d.write("esc.csv", "\"a\x1b[2Jb\"\nx\x1b]0;t\x07\ny\xC2\x9B" "2J\n");
    auto r = run(d, PX_IMPORT, {"esc.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a?[2Jb"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << r.out;
    // The control is two bytes in UTF-8 but one character, so it is shown as a single question
    // mark.
    EXPECT_NE(r.out.find("\"y?2J\""), std::string::npos) << r.out;
}

TEST(Import, DamagedFilesWriteNothing) {
    TempDir d;
    writeFixture("good.sav", Fixture::Sav);
    std::string good = d.read("good.sav");
    d.write("truncated.sav", good.substr(0, good.size() / 2));
    d.write("header.sav", good.substr(0, 100));
    d.write("magic.sav", "hello, world\n");
    d.write("empty.sav", "");
    d.write("spss.dta", good);
    d.write("stata.csv", "<stata_dta><header>");
    d.write("what.xyz", "just some text");
    // The explicit length of 20, eight bytes and the twelve letters, keeps the zero bytes; without
    // it the string would end at the first one.
    d.write("encrypted.sav", std::string("\x1c\0\0\0\0\0\0\0ENCRYPTEDSAV", 20) + std::string(200, 'x'));
    d.write("ragged.csv", "a,b\n1,2\n3\n");
    // A transport file cut inside a record, and a data set cut short.
    writeFixture("good.xpt", Fixture::Xpt);
    // Transport files are made of 80-byte records, so taking off 30 bytes cannot end on a record
    // boundary.
    d.write("truncated.xpt", d.read("good.xpt").substr(0, d.read("good.xpt").size() - 30));
    writeFixture("good.sas7bdat", Fixture::Sas7bdat);
    d.write("truncated.sas7bdat", d.read("good.sas7bdat").substr(0, d.read("good.sas7bdat").size() / 2));
    d.write("SURVEY.TXT", "old data\r\n");
    struct Case {
        const char* file;
        const char* why;
    } cases[] = {
        {"truncated.sav", "truncated"}, {"header.sav", "truncated"},  {"magic.sav", "wrong magic"},
        {"empty.sav", "empty"},         {"spss.dta", "wrong magic"},  {"stata.csv", "contents are a Stata file"},
        {"what.xyz", "unknown file format"}, {"encrypted.sav", "encrypted"}, {"ragged.csv", "line 3"},
        {"absent.sav", "no such file"}, {"truncated.xpt", "truncated"}, {"truncated.sas7bdat", "truncated"},
    };
    for (const Case& c : cases) {
        // With --force the old SURVEY.TXT may be replaced, so its survival shows that a refused
        // input leaves the outputs untouched, not merely that an existing file blocked the run.
        auto r = run(d, PX_IMPORT, {c.file, "--force"});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.err.find(std::string("px-import: ") + c.file + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.file << ": " << r.err;
        EXPECT_EQ(r.err.find("errno"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.file;
        EXPECT_EQ(d.read("SURVEY.TXT"), "old data\r\n") << c.file;
        EXPECT_FALSE(d.exists("LABELS.TXT")) << c.file;
    }
    // No temporary is left beside the inputs, the old output and the batch run's own files.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(d.path())) files += e.is_regular_file();
    // The 15 are fourteen inputs and the old SURVEY.TXT, the 3 are the files run itself leaves.
    // Another input in this test changes the first number.
    EXPECT_EQ(files, 15 + 3);
}

// Regression: what the parser hands back for a damaged file (null strings,
// values of no variable, error codes without a text) was used unchecked and
// aborted the import. Every one-byte change of each fixture is read, or
// refused with a reason.
TEST(Import, RegressionEveryOneByteChangeOfAFixtureIsReadOrRefused) {
    TempDir d;
    const std::pair<const char*, Fixture> fixtures[] = {
        {"f.sav", Fixture::Sav}, {"f.zsav", Fixture::Zsav}, {"f.por", Fixture::Por}, {"f.dta", Fixture::Dta}};
    for (const auto& [name, kind] : fixtures) {
        writeFixture(name, kind, "Bern");
        const std::string good = d.read(name);
        const interchange::Format format = interchange::formatByExtension(name);
        // Each position is set to 0x00, to 0xFF and to itself with bit 0x20 flipped, which swaps
        // the case of a letter (A, 0x41, becomes a, 0x61) and turns a blank into 0x00. A variant
        // may equal the original byte; the file is then simply the good one.
        for (std::size_t at = 0; at < good.size(); ++at)
            for (int byte : {0x00, 0xFF, (good[at] & 0xFF) ^ 0x20}) {
                std::string bad = good;
                bad[at] = static_cast<char>(byte);
                d.write(name, bad);
                interchange::DataSet data;
                interchange::Progress quiet("", -1);
                std::string why;
                if (!interchange::readStatFile(name, format, data, quiet, why)) {
                    EXPECT_FALSE(why.empty()) << name << " byte " << at;
                    continue;
                }
                std::vector<interchange::VariablePlan> plans;
                int pairs = 0;
                // A file that was read may still be refused by the plan, and that refusal needs a
                // reason too. The result is otherwise not compared, since a changed byte may be a
                // legitimate different value.
                if (!interchange::planImport(data, {}, plans, pairs, why)) {
                    EXPECT_FALSE(why.empty()) << name << " byte " << at;
                }
            }
    }
}

TEST(Import, AnExistingOutputIsReplacedOnlyWithForce) {
    TempDir d;
    writeFixture("f.sav", Fixture::Sav);
    d.write("LABELS.TXT", "keep me\r\n");
    auto r = run(d, PX_IMPORT, {"f.sav"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("LABELS.TXT: exists (--force replaces it)"), std::string::npos) << r.err;
    EXPECT_EQ(d.read("LABELS.TXT"), "keep me\r\n");
    // Only the labels file was in the way, yet the data file is not written either: the two
    // outputs appear together or not at all.
    EXPECT_FALSE(d.exists("SURVEY.TXT"));
    std::filesystem::permissions(d.path() + "/LABELS.TXT", std::filesystem::perms(0640));
    // The folder out does not exist, so the data file cannot be made. The labels file must stay as
    // it was even though --force allows replacing it.
    r = run(d, PX_IMPORT, {"f.sav", "--force", "--data=out/D.TXT"});
    EXPECT_EQ(r.status, 1) << "a missing directory";
    EXPECT_EQ(d.read("LABELS.TXT"), "keep me\r\n");
    r = run(d, PX_IMPORT, {"--force", "f.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("SURVEY.TXT"), kFixtureData);
    // The safe replacement keeps the replaced file's mode.
    EXPECT_EQ(std::filesystem::status(d.path() + "/LABELS.TXT").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
}

TEST(Import, UsageErrors) {
    TempDir d;
    EXPECT_EQ(run(d, PX_IMPORT, {}).status, 2);
    EXPECT_EQ(run(d, PX_IMPORT, {"a.sav", "b.sav"}).status, 2);
    EXPECT_EQ(run(d, PX_IMPORT, {"a.sav", "--data"}).status, 2);
    EXPECT_EQ(run(d, PX_IMPORT, {"a.sav", "--bogus"}).status, 2);
    d.write("f.csv", "a\n1\n");
    // The two names are spelled differently but lead to the same file, so comparing the texts of
    // the arguments would not notice it.
    auto same = run(d, PX_IMPORT, {"f.csv", "--data", "X.TXT", "--labels", "./X.TXT"});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("named for two outputs"), std::string::npos) << same.err;
    EXPECT_FALSE(d.exists("X.TXT"));
    auto r = run(d, PX_IMPORT, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: px-import FILE", 0), 0u);
    EXPECT_NE(r.out.find("--vars NAME,..."), std::string::npos);
}

// "--" once went before the operands were read, and -h was taken for a file.
TEST(Import, RegressionDoubleDashKeepsAnOperandAndDashHIsHelp) {
    TempDir d;
    d.write("f.csv", "a\n1\n2\n");
    ASSERT_EQ(run(d, PX_IMPORT, {"--data=S.TXT", "--labels", "L.TXT", "f.csv"}).status, 0);
    // After "--" the name --out.csv is an operand, although it looks like an option.
    auto r = run(d, PX_EXPORT, {"--data=S.TXT", "--labels=L.TXT", "--", "--out.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(d.exists("--out.csv"));
    for (const char* program : {PX_IMPORT, PX_EXPORT}) {
        auto h = run(d, program, {"-h"});
        EXPECT_EQ(h.status, 0) << program;
        EXPECT_EQ(h.out.rfind("Usage: ", 0), 0u) << h.out;
        EXPECT_EQ(h.err, "");
    }
}

TEST(Import, RegressionHelpTextsStayInTheirColumns) {
    // px-export's --missing NAME=CODE,... is wider than the options' column.
    TempDir d;
    for (const char* program : {PX_IMPORT, PX_EXPORT}) {
        auto r = run(d, program, {"--help"});
        ASSERT_EQ(r.status, 0) << program;
        std::istringstream lines(r.out);
        std::string line;
        bool options = false;
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 80u) << line;
            if (line == "Options:") options = true;
            // Skips everything before the options and the continuation lines after them. An option
            // line starts with two blanks and a dash, or with six blanks and two dashes if it has
            // no short form.
            if (!options || (line.rfind("  -", 0) != 0 && line.rfind("      --", 0) != 0)) continue;
            // The text of an option starts in column 25; an option too long
            // for that has the text on the next line.
            std::size_t gap = line.find("  ", 6);
            if (gap == std::string::npos) {
                ASSERT_TRUE(std::getline(lines, line));
                gap = 0;
            }
            EXPECT_EQ(line.find_first_not_of(' ', gap), 24u) << line;
        }
    }
}

TEST(Import, RegressionReportColumnsNeverRunTogether) {
    // A measurement whose cases hold 0, -9, ... -999999 takes -9999999, and a
    // long source name: each column still starts where its heading does,
    // after a blank.
    TempDir d;
    // The values of x use up 0, -9 and so on to -999999, and the last case leaves x empty, so a
    // missing code is needed and the next one with one more 9 is taken.
    d.write("f.csv", "x,a_rather_long_source_name_here\n0,1\n-9,2\n-99,3\n-999,4\n-9999,5\n-99999,6\n-999999,7\n,8\n");
    auto r = run(d, PX_IMPORT, {"f.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line, heading;
    while (std::getline(lines, line) && line.rfind("PAIR ", 0) != 0) {
    }
    heading = line;
    std::vector<std::size_t> starts;
    for (const char* column : {"FIELD", "NAME", "KIND", "MISSING", "SOURCE", "CHANGES"})
        starts.push_back(heading.find(column));
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        for (std::size_t at : starts) {
            ASSERT_LT(at, line.size() + 1) << line;
            // A row may end exactly where a column would begin, when that column is empty; there
            // is then no character to look at.
            if (at < line.size()) {
                EXPECT_EQ(line[at - 1], ' ') << line;
                EXPECT_NE(line[at], ' ') << line;
            }
        }
    }
    // The loop reads to the end of the report, so this also shows that nothing but the two
    // variables' rows follows the heading.
    EXPECT_EQ(rows, 2);
    EXPECT_NE(r.out.find("-9999999 "), std::string::npos) << r.out;
}

// n columns of five-digit numbers: six characters a field with its comma.
std::string wideCsv(int n, int rows) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += (k > 1 ? "," : "") + std::string("c") + std::to_string(k);
    s += "\n";
    for (int r = 0; r < rows; ++r) {
        // Row r, column k holds 10000 + 100 * r + k, with r from 0, so a value tells where it came
        // from: 10202 is column 2 of the third row. Up to 99 columns the values stay distinct.
        for (int k = 1; k <= n; ++k) s += (k > 1 ? "," : "") + std::to_string(10000 + 100 * r + k);
        s += "\n";
    }
    return s;
}

TEST(Import, TooWideForOnePairIsSplitOrNarrowed) {
    TempDir d;
    d.write("wide.csv", wideCsv(50, 3));
    auto r = run(d, PX_IMPORT, {"wide.csv", "--report", "report.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("report.txt"), r.out);
    // 42 fields make 42 * 6 - 1 = 251 characters; a 43rd would make 257.
    EXPECT_NE(r.out.find("pair 1: SURVEY1.TXT and LABELS1.TXT, 42 variables"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pair 2: SURVEY2.TXT and LABELS2.TXT, 8 variables"), std::string::npos) << r.out;
    // Field numbers start again in each pair: C43, the first variable that no longer fits, is
    // field 1 of pair 2.
    EXPECT_NE(r.out.find("\n2    1     C43 "), std::string::npos) << r.out;
    EXPECT_FALSE(d.exists("SURVEY.TXT"));
    std::string first = d.read("SURVEY1.TXT");
    EXPECT_EQ(first.substr(0, first.find('\r')).size(), 251u);
    // Eight fields of five digits and seven commas make 47 characters, and the line end brings
    // them to 49.
    EXPECT_EQ(d.read("SURVEY2.TXT").substr(0, 49), "10043,10044,10045,10046,10047,10048,10049,10050\r\n");
    EXPECT_EQ(d.read("LABELS2.TXT").substr(0, 12), "\"C43\",\"\"\r\n\"C");
    // The chosen variables are written in the order they are named, not in that of the file, and
    // are found in either case. Two fit into one pair, so the output names get no number.
    r = run(d, PX_IMPORT, {"wide.csv", "--vars", "c50,C2", "--data", "N.TXT", "--labels", "NL.TXT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(d.read("N.TXT"), crlf({"10050,10002", "10150,10102", "10250,10202"}));
    EXPECT_EQ(d.read("NL.TXT"), crlf({"\"C50\",\"\"", "\"C2\",\"\""}));
    struct Bad {
        const char* vars;
        const char* why;
    } bad[] = {{"c51", "no variable c51"}, {"c1,C1", "C1 is named twice"}};
    for (const Bad& b : bad) {
        r = run(d, PX_IMPORT, {"wide.csv", "--vars", b.vars, "--data", "M.TXT", "--labels", "ML.TXT"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(b.why), std::string::npos) << r.err;
        EXPECT_FALSE(d.exists("M.TXT"));
    }
}

TEST(Import, LabelsEntriesBeyondAPairSplitToo) {
    // 70 labelled variables of codes 1..4: five entries each, sixty to a pair.
    TempDir d;
    std::ofstream file(d.path() + "/many.sav", std::ios::binary);
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, toFile);
    // All 70 variables share this one set. Every labelled code gets an entry, even though the only
    // case holds nothing but 2.
    readstat_label_set_t* set = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "l");
    for (int c = 1; c <= 4; ++c) readstat_label_double_value(set, c, ("code " + std::to_string(c)).c_str());
    std::vector<readstat_variable_t*> vars;
    for (int k = 1; k <= 70; ++k) {
        vars.push_back(readstat_add_variable(w, ("V" + std::to_string(k)).c_str(), READSTAT_TYPE_DOUBLE, 0));
        readstat_variable_set_label_set(vars.back(), set);
    }
    readstat_begin_writing_sav(w, &file, 1);
    readstat_begin_row(w);
    for (auto* v : vars) readstat_insert_double_value(w, v, 2);
    readstat_end_row(w);
    ASSERT_EQ(readstat_end_writing(w), READSTAT_OK);
    readstat_writer_free(w);
    // The program reads the file next, so what the stream still buffers has to be on disk first.
    file.close();
    auto r = run(d, PX_IMPORT, {"many.sav"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Sixty one-digit fields make a record of only 119 characters, so it is the limit of 300
    // entries that splits the pairs here. The other ten variables bring 10 * 5 = 50.
    EXPECT_NE(r.out.find("60 variables, 300 labels entries"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("10 variables, 50 labels entries"), std::string::npos) << r.out;
}

}  // namespace
