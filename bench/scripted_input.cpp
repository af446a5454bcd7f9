// Speed of scripted standard input: one very long answer line, and a million
// short data lines, each from a regular file and from a pipe (the two ways
// standard input is read without taking bytes meant for another program).
//
//   build/release/bench/scripted_input [MEGABYTES-OF-LONG-LINE] [DATA-LINES]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/files/fdio.h"
#include "platform/terminal/console.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Reads the script with a console's line reads; returns lines read and seconds.
std::pair<long, double> readAll(int fd, std::size_t maxLen) {
    platform::Console con(std::make_unique<platform::StreamKeys>(fd), std::make_unique<platform::TranscriptDisplay>());
    auto t0 = Clock::now();
    long lines = 0;
    try {
        for (;;) {
            con.readLine(maxLen);
            ++lines;
        }
    } catch (const platform::InputEnded&) {
    }
    return {lines, seconds(t0)};
}

void fromFile(const char* what, const std::string& script, std::size_t maxLen) {
    char name[] = "/tmp/pxbenchXXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0 || ::write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) std::exit(1);
    ::lseek(fd, 0, SEEK_SET);
    auto [lines, s] = readAll(fd, maxLen);
    std::printf("%-34s file  %8ld lines %8.3f s\n", what, lines, s);
    ::close(fd);
    ::unlink(name);
}

void fromPipe(const char* what, const std::string& script, std::size_t maxLen) {
    int p[2];
    if (::pipe(p) != 0) std::exit(1);
    std::thread writer([&] {
        platform::writeAll(p[1], script.data(), script.size());
        ::close(p[1]);
    });
    auto [lines, s] = readAll(p[0], maxLen);
    writer.join();
    ::close(p[0]);
    std::printf("%-34s pipe  %8ld lines %8.3f s\n", what, lines, s);
}

}  // namespace

int main(int argc, char** argv) {
    long mb = argc > 1 ? std::atol(argv[1]) : 100;
    long dataLines = argc > 2 ? std::atol(argv[2]) : 1000000;
    std::string longLine(static_cast<std::size_t>(mb) << 20, 'x');
    longLine += "\nnext\n";
    std::string data;
    for (long i = 0; i < dataLines; ++i) data += std::to_string(i % 97) + " 1.5 2 3 " + std::to_string(i) + "\n";
    std::string label = std::to_string(mb) + " MB answer line";
    fromFile(label.c_str(), longLine, 25);
    fromPipe(label.c_str(), longLine, 25);
    label = std::to_string(dataLines) + " data lines of 130";
    fromFile(label.c_str(), data, 130);
    fromPipe(label.c_str(), data, 130);
    return 0;
}
