/*
 * Turns the raw values of one variable into counts, and the counts into cumulative percentages,
 * bar lengths and CSV records. countValues has to run first, since the rest reads the FreqTable it
 * fills. A valid value without a slot still moves min or max, and a negative one sets a flag, so a
 * caller can tell that the table does not hold every case.
 */
#include "freq/table.h"

#include <string>

#include "survey/csv_tables.h"

#include <vector>

namespace freq {

common::Ratio FreqTable::cumulativePercent(int v) const {
    std::int64_t sum = 0;
    // The counts are added before the single division, so rounding errors cannot pile up: three
    // values with one case each end at 3 of 3, 100.0, and not at three times 33.3.
    for (int u = min; u <= v; ++u) sum += countOf(u);
    return common::percentOf(sum, valid());
}

FreqTable countValues(std::span<const std::int16_t> x, std::int16_t missingCode) {
    FreqTable t;
    t.n = static_cast<std::int64_t>(x.size());
    std::vector<std::int64_t> all(65536);  // one pass over every 16-bit value, then the slots we keep
    // The cast gives negative values an index of their own, -1 becoming 65535; the loop below uses
    // the same cast to find them again.
    for (std::int16_t v : x) ++all[static_cast<std::uint16_t>(v)];
    for (int v = -32768; v <= 32767; ++v) {
        std::int64_t c = all[static_cast<std::uint16_t>(v)];
        if (c == 0) continue;
        if (v == missingCode) {
            t.missing = c;
        } else {
            if (v < t.min) t.min = v;
            if (v > t.max) t.max = v;
            if (v < 0) t.negative = true;
        }
        if (v >= 0 && v <= kMaxCode) t.count[static_cast<std::size_t>(v)] = c;
    }
    return t;
}

int barLength(std::int64_t count, std::int64_t n) {
    // Below this, 1 of 4 needs k * 4 to reach 50, so k stops at 13.
    if (count == n) return 25;
    // Characters while their number is below percent / 2 = count * 50 / n.
    std::int64_t k = 0;
    while (k * n < count * 50) ++k;
    return static_cast<int>(k);
}

std::vector<common::CsvRecord> frequencyRecords(const FreqTable& t, std::string_view name, int missingCode,
                                                const survey::LabelsList& labels, int firstEntry) {
    const std::string table = "frequencies of " + std::string(name);
    std::vector<common::CsvRecord> out;
    for (int v = t.min; v <= t.max; ++v) {
        const survey::TableCell cell{std::to_string(v), std::string(labels.valueLabel(firstEntry, t.min, v)), "", ""};
        out.push_back(survey::tableRecord(table, cell, "count", static_cast<double>(t.countOf(v))));
        out.push_back(survey::tableRecord(table, cell, "percent", t.percent(v).value()));
        out.push_back(survey::tableRecord(table, cell, "valid percent", t.validPercent(v).value()));
        out.push_back(survey::tableRecord(table, cell, "cumulative percent", t.cumulativePercent(v).value()));
    }
    const survey::TableCell missing{std::to_string(missingCode), "MISSING", "", ""};
    out.push_back(survey::tableRecord(table, missing, "count", static_cast<double>(t.missing)));
    out.push_back(survey::tableRecord(table, missing, "percent", t.missingPercent().value()));
    const survey::TableCell total{"TOTAL", "", "", ""};
    out.push_back(survey::tableRecord(table, total, "count", static_cast<double>(t.n)));
    out.push_back(survey::tableRecord(table, total, "valid cases", static_cast<double>(t.valid())));
    return out;
}

}  // namespace freq
