// Any command line parses into at most ten columns and ten values, with
// counts that never fall below what was taken, and the file-name rule
// never yields a name longer than its cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "worksheet/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static worksheet::Worksheet ws = [] {
        worksheet::Worksheet w;
        w.nameColumn(1, "a");
        w.nameColumn(45, "a b");
        return w;
    }();
    std::string_view line(reinterpret_cast<const char*>(data), size);
    for (bool names : {false, true}) {
        auto p = worksheet::ParseCommandLine(line, ws, names);
        if (p.columns.size() > 10 || p.values.size() > 10) std::abort();
        if (p.columnsWritten < static_cast<int>(p.columns.size())) std::abort();
        if (p.valuesWritten < static_cast<int>(p.values.size())) std::abort();
        if (p.word.size() != std::min<std::size_t>(4, size + 2) || p.argumentText.size() > 30) std::abort();
        for (long long c : p.columns)
            if (c < 0) std::abort();
        if (p.nameNotFound != !p.namesNotFound.empty()) std::abort();
        std::string name = worksheet::TakeFileArgument(p.argumentText);
        if (name.size() > 14) std::abort();
    }
    return 0;
}
