// A damaged file of any format ReadStat reads goes through the whole
// px-import: it ends in status 0 with both survey files written, or in
// status 1 with a message and nothing written; never in a crash. The first
// byte picks the format, the rest is the file.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interchange/import.h"

namespace {

// Removes every file of the folder but the source: the outputs of a run,
// hidden ones too; their number, hidden ones left out.
int clearOutputs(const char* source) {
    int outputs = 0;
    DIR* d = ::opendir(".");
    if (!d) std::abort();
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n == source) continue;
        outputs += n[0] != '.';
        ::unlink(n.c_str());
    }
    ::closedir(d);
    return outputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"in.sav", "in.zsav", "in.por", "in.dta", "in.sas7bdat", "in.xpt"};
    static char dir[] = "/tmp/fuzz_readstat_import.XXXXXX";
    static const bool inOwnFolder = [] {
        if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) return false;
        std::atexit([] {
            clearOutputs("");
            ::rmdir(dir);
        });
        return true;
    }();
    if (!inOwnFolder || size == 0) return 0;
    const char* name = kNames[data[0] % 6];
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    std::string out, err;
    const int status = interchange::runImport({name}, out, err);
    const int outputs = clearOutputs(name);
    // Written: a data and a labels file a pair. Refused: a reason, and no file.
    if (status == 0 && (outputs < 2 || outputs % 2 != 0 || out.empty())) std::abort();
    if (status == 1 && (outputs != 0 || err.find("nothing written") == std::string::npos)) std::abort();
    if (status != 0 && status != 1) std::abort();
    ::unlink(name);
    return 0;
}
