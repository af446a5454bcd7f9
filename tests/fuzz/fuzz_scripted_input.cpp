// The scripted-input reader over any bytes and any sequence of key and line
// reads: a regular file, a pipe and a socket (read a byte at a time) give
// what the same bytes give from a string, and once the reader hands the
// input over, exactly the bytes it did not use are left for the next reader.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/fdio.h"
#include "platform/terminal/console.h"

namespace {

struct Result {
    std::optional<int> key;
    std::optional<std::string> line;
    bool operator==(const Result&) const = default;
};

std::vector<Result> run(platform::ScriptedKeys& in, std::string_view ops) {
    std::vector<Result> out;
    for (unsigned char op : ops) {
        Result r;
        switch (op % 3) {
        case 0: r.key = in.readKey(); break;
        case 1: r.line = in.readLine(); break;
        default: r.line = in.readLine(op / 3); break;
        }
        out.push_back(r);
    }
    return out;
}

std::string rest(int fd) {
    std::string s;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return s;
        s.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t nops = data[0] % 24;
    if (size < 1 + nops) return 0;
    std::string_view ops(reinterpret_cast<const char*>(data) + 1, nops);
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + nops, size - 1 - nops);

    platform::StringKeys fixed{std::string(bytes)};
    const std::vector<Result> want = run(fixed, ops);
    const std::string unused(bytes.substr(bytes.size() - fixed.remaining()));

    int file = ::memfd_create("scripted", MFD_CLOEXEC);
    int pipeFds[2], sock[2];
    if (file < 0 || ::pipe(pipeFds) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, sock) != 0) std::abort();
    if (!platform::writeAll(file, bytes.data(), bytes.size()) || ::lseek(file, 0, SEEK_SET) != 0) std::abort();
    if (!platform::writeAll(pipeFds[1], bytes.data(), bytes.size())) std::abort();
    if (!platform::writeAll(sock[1], bytes.data(), bytes.size())) std::abort();
    ::close(pipeFds[1]);
    ::close(sock[1]);
    for (int fd : {file, pipeFds[0], sock[0]}) {
        {
            platform::StreamKeys in(fd);
            if (run(in, ops) != want) std::abort();
            in.handOver();
        }
        if (rest(fd) != unused) std::abort();
        ::close(fd);
    }
    return 0;
}
