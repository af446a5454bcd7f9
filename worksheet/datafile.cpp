#include "worksheet/datafile.h"

#include <cmath>
#include <cstdio>

#include "common/format.h"
#include "worksheet/parse.h"

namespace worksheet {

void splitFields(std::string_view line, std::vector<double>& fields) {
    fields.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/') {
            std::size_t end = i;
            while (end < n && line[end] != ' ' && line[end] != ',' && line[end] != ';') ++end;
            fields.push_back(leadingNumber(line.substr(i, end - i)));
            i = end;
        } else {
            ++i;
        }
    }
}

void appendField(std::string& out, double v) {
    if (std::isfinite(v) && std::floor(v) == v) {
        // Whole numbers are the common case of a big file: no rounding needed.
        if (std::fabs(v) < 1e15) {
            char buf[32];
            int len = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
            out.append(buf, static_cast<std::size_t>(len));
        } else {
            out += common::fixed(v, 1, 0);
        }
        return;
    }
    out += common::fixed(v, 4, 3);
}

}  // namespace worksheet
