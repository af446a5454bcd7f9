// The worksheet's column statistics at MaxRows (1,000,000 values) beside R
// on the same columns, in one run:
//
//   build/release/bench/gl_stats [ROWS]
//
// SORT, RANK, MEDIan, DESCribe, MANN-Whitney (two halves), CORRelate and
// REGRess against R's sort, rank, median, summary + sd, wilcox.test, cor and
// lm. Times are the best of several runs of the computation alone (the data
// are in memory on both sides); R is started directly, without a shell, and
// skipped with a note when Rscript is not on the PATH.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "worksheet/math/correlation.h"
#include "worksheet/math/describe.h"
#include "worksheet/math/order.h"
#include "worksheet/math/ranksum.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace wm = worksheet::math;

// Reals with two decimals (many ties, as typed data have) and a related second
// column, from a fixed generator so every run sees the same data.
void makeColumns(std::size_t n, std::vector<double>& x, std::vector<double>& y) {
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    auto next = [&] {
        s += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
    };
    x.resize(n), y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<std::int64_t>(next() * 2000000) / 100.0;
        y[i] = static_cast<std::int64_t>((0.4 * x[i] + next() * 3000) * 100) / 100.0;
    }
}

// Best wall time in milliseconds over a few runs; sink keeps the work alive.
double bestMs(const std::function<double()>& f, double& sink) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = Clock::now();
        sink += f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

bool onPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// R's times in milliseconds by task name, from "name ms" lines.
std::map<std::string, double> timeInR(const std::string& dataFile, std::size_t n) {
    const std::string script = dataFile + ".R";
    std::ofstream(script) << "args <- commandArgs(trailingOnly = TRUE)\n"
                          << "con <- file(args[1], 'rb'); n <- " << n << "\n"
                          << R"(x <- readBin(con, 'double', n); y <- readBin(con, 'double', n); close(con)
h <- n %/% 2; x1 <- x[1:h]; x2 <- x[(h + 1):n]
best <- function(f) {
  b <- Inf
  for (i in 1:5) { t0 <- proc.time()[[3]]; f(); b <- min(b, proc.time()[[3]] - t0) }
  b * 1000
}
# Fast calls are repeated so the clock's resolution does not show.
per <- function(f, k) best(function() for (i in 1:k) f()) / k
cat('sort', best(function() sort(x)), '\n')
cat('rank', best(function() rank(x)), '\n')
cat('median', best(function() median(x)), '\n')
cat('describe', best(function() { summary(x); sd(x) }), '\n')
cat('mann', best(function() wilcox.test(x1, x2, exact = FALSE)$statistic), '\n')
cat('corr', per(function() cor(x, y), 20), '\n')
cat('regr', best(function() coef(lm(y ~ x))), '\n')
)";
    int out[2];
    std::map<std::string, double> times;
    if (::pipe(out) != 0) return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string a0 = "Rscript", a1 = "--vanilla";
    std::string a3 = dataFile;
    std::string a2 = script;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "Rscript", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
    ::close(out[0]);
    if (rc == 0) ::waitpid(pid, nullptr, 0);
    std::istringstream in(text);
    std::string name;
    double ms = 0;
    while (in >> name >> ms) times[name] = ms;
    ::unlink(script.c_str());
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    if (n < 4) {
        std::fprintf(stderr, "gl_stats: at least 4 rows\n");
        return 2;
    }
    std::vector<double> x, y;
    makeColumns(n, x, y);
    const std::size_t h = n / 2;
    const std::span<const double> x1(x.data(), h), x2(x.data() + h, n - h);

    double sink = 0;
    struct Task {
        const char* key;
        const char* ours;
        const char* theirs;
        double ms;
    };
    std::vector<Task> tasks = {
        {"sort", "SORT", "sort(x)", bestMs([&] { return wm::sortAscending(x)[n / 2]; }, sink)},
        {"rank", "RANK", "rank(x)", bestMs([&] { return wm::rankAverage(x)[n / 2]; }, sink)},
        {"median", "MEDIan", "median(x)", bestMs([&] { return wm::median(x); }, sink)},
        {"describe", "DESCribe", "summary(x); sd(x)", bestMs([&] { return wm::describe(x).sdSample; }, sink)},
        {"mann", "MANN-Whitney", "wilcox.test(x1, x2)", bestMs([&] { return wm::rankSumTest(x1, x2).u; }, sink)},
        {"corr", "CORRelate", "cor(x, y)", bestMs([&] { return wm::correlate(x, y).r; }, sink)},
        {"regr", "REGRess", "lm(y ~ x)", bestMs([&] { return wm::correlate(y, x).b; }, sink)},
    };

    std::map<std::string, double> r;
    if (onPath("Rscript")) {
        char name[] = "/tmp/gl_statsXXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) {
            ::close(fd);
            std::ofstream out(name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(n * sizeof(double)));
            out.write(reinterpret_cast<const char*>(y.data()), static_cast<std::streamsize>(n * sizeof(double)));
            out.close();
            r = timeInR(name, n);
            ::unlink(name);
        }
    } else {
        std::printf("R: skipped (Rscript not on the PATH)\n");
    }

    std::printf("%zu rows; wall times in ms, best of 5 (checksum %.6g)\n\n", n, sink);
    std::printf("%-14s %9s   %-22s %9s  %8s\n", "worksheet", "ms", "R", "ms", "R/ours");
    for (const auto& t : tasks) {
        const auto it = r.find(t.key);
        if (it == r.end())
            std::printf("%-14s %9.2f   %-22s %9s  %8s\n", t.ours, t.ms, t.theirs, "-", "-");
        else
            std::printf("%-14s %9.2f   %-22s %9.2f  %8.1f\n", t.ours, t.ms, t.theirs, it->second, it->second / t.ms);
    }
    return 0;
}
