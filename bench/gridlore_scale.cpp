// GRIDLORE at its row capacity: the real gl_pd run as a batch job
// (commands from a file, transcript into a file) on a million rows: READ,
// SET, FREAd, FWRIte, and SAVE and RETRieve of a full worksheet
// (45 columns of MaxRows values; INFO after RETRieve pauses twice). Each figure is the best of RUNS runs
// minus the run that only prepares the data it needs.
//
//   build/release/bench/gridlore_scale [path/to/gl_pd]   (default: bin/gl_pd beside bench/)
//   RUNS=n (best of n, default 3), KEEP=1 (keep the work directory)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "worksheet/wsfile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kRows = worksheet::MaxRows;

std::string dir;
std::string glpd;

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream f(dir + "/" + name, std::ios::binary);
    f << bytes;
}

// Runs gl_pd on the script in the work directory; wall seconds.
double runScript(const std::string& script) {
    writeFile("script.in", script);
    auto t0 = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        int in = ::open("script.in", O_RDONLY);
        int out = ::open("transcript.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::execl(glpd.c_str(), "gl_pd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        std::fprintf(stderr, "gl_pd failed (status %d); see %s/transcript.out\n", st, dir.c_str());
        std::exit(1);
    }
    return s;
}

double best(const std::string& script) {
    int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 3;
    double b = 1e9;
    for (int i = 0; i < runs; ++i) b = std::min(b, runScript(script));
    return b;
}

const std::string kEnd = "stop\nnx";

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    glpd = argc > 1 ? argv[1] : (self.parent_path().parent_path() / "bin" / "gl_pd").string();
    char tmpl[] = "/tmp/glbenchXXXXXX";
    dir = ::mkdtemp(tmpl);

    std::string rows2, lines1;
    for (long i = 1; i <= kRows; ++i) {
        rows2 += std::to_string(i) + " " + std::to_string(i % 977) + ".5\n";
        lines1 += std::to_string(i % 1000) + "\n";
    }
    writeFile("DATA.TXT", rows2);

    double empty = best("\n" + kEnd);
    double read = best("\nREAD C1 C2\n" + rows2 + "END\n" + kEnd) - empty;
    double set = best("\nSET C1\n" + lines1 + "END\n" + kEnd) - empty;
    double fread = best("\nFREAD data.txt\n1\n" + kEnd) - empty;
    double fwrite = best("\nFREAD data.txt\n1\nFWRI out.txt\n1\n2\n," + kEnd) - empty - fread;

    // A full worksheet file, written through the codec itself.
    {
        worksheet::Worksheet ws;
        for (int c = 1; c <= 45; ++c) {
            ws[c].reserve(kRows);
            for (long r = 1; r <= kRows; ++r) ws[c].setCell(r, static_cast<double>(r % 1000) / 8 + c);
            ws[c].setCount(kRows);
        }
        std::ofstream f(dir + "/FULL.GLR", std::ios::binary);
        std::vector<std::string> names;
        bool failed = false;
        worksheet::encodeWorksheet(
            ws, [&](std::string_view b) { return static_cast<bool>(f.write(b.data(), static_cast<std::streamsize>(b.size()))); },
            names, failed);
        std::ofstream n(dir + "/FULL.NAM", std::ios::binary);
        for (auto& l : names) n << l << "\r\n";
    }
    double retr = best("\nRETR full\n  " + kEnd) - empty;
    double save = best("\nRETR full\n  SAVE again\n" + kEnd) - empty - retr;

    std::printf("gl_pd, %ld rows (start-up and exit alone: %.3f s, subtracted)\n", kRows, empty);
    std::printf("  READ C1 C2   %ld rows typed        %7.3f s\n", kRows, read);
    std::printf("  SET C1       %ld values typed      %7.3f s\n", kRows, set);
    std::printf("  FREAd        %ld lines, 2 columns  %7.3f s\n", kRows, fread);
    std::printf("  FWRIte       %ld lines, 2 columns  %7.3f s\n", kRows, fwrite);
    std::printf("  RETRieve     45 x %ld values       %7.3f s\n", kRows, retr);
    std::printf("  SAVE         45 x %ld values       %7.3f s\n", kRows, save);
    if (std::getenv("KEEP"))
        std::printf("files kept in %s\n", dir.c_str());
    else
        std::filesystem::remove_all(dir);
    return 0;
}
