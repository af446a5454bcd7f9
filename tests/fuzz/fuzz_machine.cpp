// The simulated machine from any bytes: a machine file of any contents is
// refused or read, and RELEASE on memory of any contents never crashes,
// never loops and, when it reports that it changed nothing, changed nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dosmachine/setup.h"
#include "platform/machine/machine_file.h"
#include "release/release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::dos;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Machine read;
    deserialise(bytes, read);

    // The bytes laid over a fresh machine from its first block on, after
    // RELEASE has been loaded: the chain, the marks and their tables are
    // whatever the input says.
    Machine m = dosmachine::freshMachine(size > 0 && (data[0] & 1));
    Services dos(m);
    int err = 0;
    auto self = dos.exec("RELEASE", "", err);
    if (!self) std::abort();
    std::string_view name = size > 1 && (data[1] & 1) ? std::string_view("A") : std::string_view();
    m.memory.writeBytes(dosmachine::kFirstBlock, 0, bytes.substr(std::min<std::size_t>(size, 2)));
    const Machine before = m;
    release::Outcome out = release::releaseMark(m, *self, name);
    if (!out.changed && m.memory.bytes() != before.memory.bytes()) std::abort();
    if (out.lines.empty() || (out.exitCode != 0 && out.exitCode != 1)) std::abort();
    return 0;
}
