// Any line of a plain data file splits into fields without reading past
// it, and any value written by FWRIte reads back as a field of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::vector<double> fields;
    worksheet::splitFields(line, fields);
    if (fields.size() > size) std::abort();
    if (size >= sizeof(double)) {
        double v;
        std::memcpy(&v, data, sizeof v);
        if (std::isfinite(v) && std::fabs(v) < 1e300) {
            std::string text;
            worksheet::appendField(text, v);
            worksheet::splitFields(text, fields);
            if (fields.size() != 1) std::abort();
        }
    }
    return 0;
}
