// What the entry module writes, any reader takes back as written: a labels
// line gives its name and text (a quote turned into an apostrophe), a record
// of accepted values splits into exactly those values; and names recovered
// from any labels lines are never empty of their closing quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "survey/labels.h"
#include "survey/labelsfile.h"
#include "survey/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) nl = bytes.size();
        parts.emplace_back(bytes.substr(start, nl - start));
        start = nl + 1;
    }

    std::vector<std::string> names;
    int bad = survey::recoverNames(parts, names);
    if (bad < 0 || bad > static_cast<int>(parts.size()) || (bad != 0 && !names.empty())) std::abort();
    for (const std::string& n : names)
        if (n.find('"') != std::string::npos || n.size() > 34) std::abort();

    const std::string name = parts[0].substr(0, survey::kMaxNameLength);
    if (survey::isLegalName(name)) {
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string text = parts[i].substr(0, survey::kMaxVariableLabel);
            const std::string line = survey::labelsLine(name, text);
            survey::LabelEntry e = survey::splitLabelsLine(line);
            std::string expected = text;
            for (char& c : expected)
                if (c == '"') c = '\'';
            if (e.name != name || e.text != expected) std::abort();
            if (survey::labelsLineName(line) != name) std::abort();
        }
    }

    std::vector<std::string> values;
    for (const std::string& p : parts)
        if (survey::isEntryValue(p)) values.push_back(p);
    if (values.empty() || values.size() > survey::kMaxRecordValues) return 0;
    const std::string line = survey::recordLine(values);
    if (line.size() > survey::kMaxRecordLine) return 0;
    std::vector<std::string> fields;
    survey::splitRecord(line, [&](int, std::string_view f) {
        fields.emplace_back(f);
        return true;
    });
    if (fields != values) std::abort();
    return 0;
}
