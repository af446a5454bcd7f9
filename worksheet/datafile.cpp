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
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) {
        char buf[32];
        long long w = static_cast<long long>(v);
        // Whole numbers are the common case of a big file: no rounding needed.
        int len = std::snprintf(buf, sizeof buf, "%lld", w);
        out.append(buf, static_cast<std::size_t>(len));
        return;
    }
    out += common::fixed(v, 4, 3);
}

}  // namespace worksheet
