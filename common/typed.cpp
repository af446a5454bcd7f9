#include "common/typed.h"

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
    const std::string s(t);
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> parseWhole(std::string_view t) {
    const auto v = parseReal(t);
    if (!v || *v != std::floor(*v) || std::fabs(*v) >= 1e15) return std::nullopt;
    return static_cast<long long>(*v);
}

}  // namespace common
