// Any labels line gives one entry with both fields inside 25 characters,
// and lookups on a list built from such lines stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "survey/labels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    survey::LabelsList list;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) nl = bytes.size();
        survey::LabelEntry e = survey::splitLabelsLine(bytes.substr(start, nl - start));
        if (e.name.size() > survey::kMaxLabelField || e.text.size() > survey::kMaxLabelField) std::abort();
        list.add(e);
        start = nl + 1;
    }
    for (int i = 1; i <= list.count(); ++i) {
        auto ref = list.find(list.entry(i).name);
        if (!ref || ref->firstEntry > i) std::abort();
        for (int v = -3; v <= 25; ++v) (void)list.valueLabel(ref->firstEntry, v % 3 - 1, v);
    }
    (void)list.variableNames();
    return 0;
}
