// A program for the launcher and child-program tests. What it does is
// chosen by its arguments:
//   exit N            ends with status N
//   kill              ends by SIGTERM
//   args FILE A...    writes each argument on a line of FILE
//   signals FILE      writes the actions it inherited for SIGINT, SIGQUIT, SIGXFSZ
//   interrupt-parent  sends SIGINT and SIGQUIT to the program that started it
//   parent MODE       a console dialogue: reads a line, starts "launch_probe
//                     child MODE" beside itself, reads another line
//   child lines       a console dialogue reading two lines
//   child modes       no console: tells the terminal modes and signal actions
//                     it found, then reads a line as a cooked terminal gives it
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/launcher.h"
#include "platform/process/program.h"

namespace {

const char* action(int sig) {
    struct sigaction sa{};
    ::sigaction(sig, nullptr, &sa);
    return sa.sa_handler == SIG_IGN ? "ignored" : sa.sa_handler == SIG_DFL ? "default" : "handled";
}

int parent(platform::Console& con, const std::vector<std::string>& args) {
    con.textBackground(1);
    con.textColor(15);
    con.clearScreen();
    con.gotoXY(30, 2);
    con.write("PROBE PARENT");
    con.gotoXY(1, 4);
    con.write("Parent line: ");
    con.writeLine("parent got: " + con.readLine(40));
    platform::ProcessLauncher launcher;
    auto r = con.runChild(launcher, "launch_probe", {"child", args.size() > 1 ? args[1] : "lines"});
    con.writeLine("child ended: error " + std::to_string(r.startError) + " status " + std::to_string(r.exitStatus));
    con.write("Parent again: ");
    con.writeLine("parent got: " + con.readLine(40));
    return 0;
}

int childLines(platform::Console& con, const std::vector<std::string>&) {
    con.clearScreen();
    con.writeLine("child got: " + con.readLine(40));
    con.writeLine("child got: " + con.readLine(40));
    return 0;
}

int childModes() {
    termios t{};
    bool cooked = ::tcgetattr(0, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    std::printf("\r\nchild modes: %s, SIGINT %s, SIGQUIT %s\r\n", cooked ? "cooked" : "raw", action(SIGINT),
                action(SIGQUIT));
    std::fflush(stdout);
    std::string line;
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n') line += c;
    std::printf("child read: %s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 2 && a[0] == "exit") return std::atoi(a[1].c_str());
    if (!a.empty() && a[0] == "interrupt-parent") {
        ::kill(::getppid(), SIGINT);
        ::kill(::getppid(), SIGQUIT);
        return 0;
    }
    if (!a.empty() && a[0] == "kill") {
        ::raise(SIGTERM);
        return 1;
    }
    if (a.size() >= 2 && (a[0] == "args" || a[0] == "signals")) {
        std::FILE* f = std::fopen(a[1].c_str(), "w");
        if (!f) return 1;
        if (a[0] == "args")
            for (std::size_t i = 2; i < a.size(); ++i) std::fprintf(f, "%s\n", a[i].c_str());
        else
            std::fprintf(f, "SIGINT %s, SIGQUIT %s, SIGXFSZ %s\n", action(SIGINT), action(SIGQUIT), action(SIGXFSZ));
        std::fclose(f);
        return 0;
    }
    if (!a.empty() && a[0] == "parent") return platform::runProgram(argc, argv, parent);
    if (a.size() >= 2 && a[0] == "child" && a[1] == "modes") return childModes();
    if (a.size() >= 2 && a[0] == "child") return platform::runProgram(argc, argv, childLines);
    return 2;
}
