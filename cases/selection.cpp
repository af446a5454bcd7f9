#include "cases/selection.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "survey/records.h"

namespace cases {

bool selects(const Selection& s, std::optional<std::int16_t> v) {
    if (!v) return false;
    if (*v == s.missing) return s.includeMissing;
    const double x = *v;
    const bool inside = s.minimum <= x && x <= s.maximum;
    return s.include ? inside : !inside;
}

std::optional<std::int16_t> fieldValue(std::string_view line, int field) {
    std::optional<std::int16_t> value;
    survey::splitRecord(line, [&](int k, std::string_view text) {
        if (k == field) value = survey::fieldAsInt(text);
        return k < field;
    });
    return value;
}

std::optional<double> parseLimit(std::string_view typed) {
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view t = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Only the plain decimal forms: from_chars alone would take "inf" and "nan".
    std::size_t i = 0, digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++expDigits;
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    if (i != t.size()) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

}  // namespace cases
