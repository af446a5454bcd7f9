// Any record line splits into non-empty fields that lie inside the line, and
// the field picker finds the same fields.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "survey/records.h"

namespace {

using Wanted = std::array<int, 3>;
using Fields = std::array<std::string_view, 3>;

// The wanted fields of line as the splitter finds them; the number of fields.
int splitWanted(std::string_view line, const Wanted& want, Fields& out) {
    return survey::splitRecord(line, [&](int k, std::string_view f) {
        for (std::size_t i = 0; i < want.size(); ++i)
            if (k == want[i]) out[i] = f;
        return true;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string_view cut = line.substr(0, survey::kMaxRecordLine);
    int seen = 0;
    int count = survey::splitRecord(line, [&](int k, std::string_view f) {
        if (k != seen + 1 || f.empty()) std::abort();
        bool inside = f.data() >= cut.data() && f.data() + f.size() <= cut.data() + cut.size();
        if (!inside && f != ",") std::abort();
        seen = k;
        (void)survey::fieldAsInt(f);
        (void)survey::fieldAsReal(f);
        return true;
    });
    if (count != seen || count > static_cast<int>(cut.size()) + 1) std::abort();
    const Wanted want = {2, 3, 9 + static_cast<int>(size % 40)};
    Fields fields, picked;
    splitWanted(line, want, fields);
    if (survey::FieldPicker<3>(want).pick(line, picked) != (count > 0) || picked != fields) std::abort();

    // The input's lines one after the other through one picker, as a reader
    // hands them out with slack around them: each gives its own fields, also
    // after a line of the same shape.
    survey::FieldPicker<3> picker(want);
    constexpr std::size_t kSlack = platform::LineReader::kSlack;
    for (std::size_t start = 0; start <= size;) {
        const std::size_t end = std::min(line.find('\n', start), size);
        const std::string part(line.substr(start, std::min(end - start, survey::kMaxRecordLine)));
        const std::string padded = std::string(kSlack, ',') + part + std::string(kSlack, ',');
        Fields own{}, got;
        const int n = splitWanted(part, want, own);
        if (picker.pickInBuffer(std::string_view(padded).substr(kSlack, part.size()), got) != (n > 0) || got != own)
            std::abort();
        start = end + 1;
    }
    return 0;
}
