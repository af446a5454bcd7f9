/*
 * Decides whether a record line is taken: fieldValue gets the field's integer, and selects rejects
 * an absent field, then settles the missing code, then tests the range.
 */
#include "cases/selection.h"

#include "common/typed.h"
#include "survey/records.h"

namespace cases {

bool selects(const Selection& s, std::optional<std::int16_t> v) {
    if (!v) return false;
    if (*v == s.missing) return s.includeMissing;
    const double x = *v;
    // With minimum 3 and maximum 1 nothing is inside.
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

std::optional<double> parseLimit(std::string_view typed) { return common::parseReal(typed); }

}  // namespace cases
