// The examples of the manual pages, read from the pages themselves and run
// as a user would run them: each marked example block is a shell command
// line, and each marked result block holds rows its files must show.
//
// In the page source:  .\" example         before the command lines
//                      .\" shows FILE      before rows FILE must hold
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

// One result block of a page. The file is kept as the marker names it, either relative to the
// example's directory or starting with ~/, and the rows are stored already trimmed, so they
// compare directly with what rowsOf returns.
struct Shows {
    std::string file;
    std::vector<std::string> rows;
};
// One marked command block with the result blocks that follow it. The script holds its lines
// joined by newlines, so a single sh runs them all and a later line sees what an earlier one left
// behind.
struct Example {
    std::string page;
    std::string script;
    std::vector<Shows> shows;
};

// The text a roff line in no-fill mode stands for.
std::string unescape(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash that ends the line is copied as it is, so the read of the next character
        // below stays inside the string.
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char c = line[++i];
        if (c == 'e') out += '\\';
        else if (c == '-') out += '-';
        else if (c == '&' || c == '|') continue;
        else if (c == '(' && i + 2 < line.size()) {
            // For \(aq the index stands on the parenthesis, the name is the two characters after
            // it, and adding 2 leaves the index on the q for the loop to step past. A name other
            // than aq or dq becomes a question mark.
            const std::string name = line.substr(i + 1, 2);
            out += name == "aq" ? "'" : name == "dq" ? "\"" : "?";
            i += 2;
        } else if (c == '[') {
            // \[u2551] gives the name u2551, whose four digits are read as hexadecimal and
            // appended as UTF-8. A bracketed name of another shape adds nothing to the output.
            const std::size_t end = line.find(']', i);
            const std::string name = line.substr(i + 1, end - i - 1);
            if (name.size() == 5 && name[0] == 'u') pty_harness::VtScreen::appendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(1), nullptr, 16)));
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

// Takes blanks off both ends and carriage returns off the back, so a CRLF row of a file equals the
// same row in a page. Spacing inside the row still counts.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Reads the page line by line with a small state: a marker says where the following text goes, and
// .fi ends the collecting. A page without markers gives an empty list.
std::vector<Example> examplesOf(const fs::path& page) {
    std::vector<Example> out;
    std::ifstream in(page);
    std::string line;
    enum { None, Script, Rows } state = None;
    while (std::getline(in, line)) {
        if (line == ".\\\" example") {
            out.push_back({page.filename().string(), {}, {}});
            state = Script;
        } else if (line.rfind(".\\\" shows ", 0) == 0 && !out.empty()) {
            // The marker up to its last blank is 10 characters long, so substr(10) leaves just the
            // file name. The test for an empty list above keeps back() off an empty vector.
            out.back().shows.push_back({line.substr(10), {}});
            state = Rows;
        } else if (line == ".fi") {
            state = None;
        } else if (state == Script && line.rfind('.', 0) != 0) {
            // Requests such as .nf between the marker and the text are left out by their leading
            // dot. Text that itself starts with a dot can be written with \& before it, which
            // passes the test and is then dropped by unescape.
            out.back().script += unescape(line) + "\n";
        } else if (state == Rows && line.rfind('.', 0) != 0) {
            out.back().shows.back().rows.push_back(trimmed(unescape(line)));
        }
    }
    return out;
}

// A set, so neither the order nor the repetition of rows is checked. A file that can't be opened
// gives no rows, and each expected row is then reported as lacking.
std::set<std::string> rowsOf(const fs::path& file) {
    std::set<std::string> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) rows.insert(trimmed(line));
    return rows;
}

// Runs the script with sh in dir (also HOME), the built programs first on
// PATH; killed, with everything it started, if it outlives the deadline.
int runScript(const std::string& script, const std::string& dir) {
    const std::string path = std::string("PATH=") + PX_BIN_DIR + ":/usr/bin:/bin";
    const std::string home = "HOME=" + dir;
    const std::string machine = "PX_MACHINE=" + dir + "/machine.img";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // This is the whole environment of the script; nothing is inherited from the test's own,
        // so settings of the person running it can't change the result.
        const char* env[] = {path.c_str(), home.c_str(), machine.c_str(), "LANG=C.UTF-8", nullptr};
        ::execle("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr), env);
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int st = 0;
    for (;;) {
        // Polled without blocking, since a plain wait would leave no chance to notice the
        // deadline.
        pid_t r = ::waitpid(pid, &st, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            // Exit statuses run from 0 to 255, so -1 can't be mistaken for one.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(ManualExamples, TheMarkedExamplesRunAndShowWhatThePagesSay) {
    const fs::path source = PX_SOURCE_DIR;
    std::set<std::string> pages;
    for (const auto& e : fs::directory_iterator(source / "docs/man")) {
        for (Example& ex : examplesOf(e.path())) {
            SCOPED_TRACE(ex.page + ":\n" + ex.script);
            pages.insert(ex.page);
            // The installed sample survey is the one in the source tree.
            const std::string installed = "/usr/share/panoptix/examples";
            for (std::size_t at; (at = ex.script.find(installed)) != std::string::npos;)
                ex.script.replace(at, installed.size(), (source / "examples").string());
            testing_support::TempDir dir;
            EXPECT_EQ(runScript(ex.script, dir.path()), 0);
            EXPECT_FALSE(ex.shows.empty()) << "an example with nothing to check";
            for (const Shows& s : ex.shows) {
                // For ~/out.txt, substr(1) keeps the slash and gives the directory plus /out.txt,
                // the place the shell means, as HOME is that directory.
                const std::string file = s.file.rfind("~/", 0) == 0 ? dir.path() + s.file.substr(1) : dir.path() + "/" + s.file;
                const std::set<std::string> rows = rowsOf(file);
                for (const std::string& row : s.rows)
                    EXPECT_TRUE(rows.count(row)) << s.file << " lacks the row \"" << row << "\"";
            }
        }
    }
    // Without this a page that lost its markers would drop out of the loop unnoticed and the test
    // would still pass.
    for (const char* page : {"px-freq1.1", "px-cross.1", "px-stats.1", "px-cases.1", "px-entry.1", "px-menu.1",
                             "gl_pd.1", "panoptix.7"})
        EXPECT_TRUE(pages.count(page)) << page << " has no marked example";
}

}  // namespace
