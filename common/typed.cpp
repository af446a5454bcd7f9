#include "common/typed.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace common {

std::optional<double> parseReal(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    // In place: from_chars takes no plus sign, and reads what strtod reads.
    const char* first = t.data() + (t.front() == '+');
    double v = 0;
    const auto r = std::from_chars(first, t.data() + t.size(), v);
    // Beyond the range of a real (refused below) or under it (0 or a
    // subnormal): strtod decides, on a copy ended by a NUL.
    if (r.ec == std::errc::result_out_of_range) v = std::strtod(std::string(t).c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> parseWhole(std::string_view t) {
    const auto v = parseReal(t);
    if (!v || *v != std::floor(*v) || std::fabs(*v) >= 1e15) return std::nullopt;
    return static_cast<long long>(*v);
}

}  // namespace common
