#include "freq/table.h"

#include <algorithm>
#include <string>

#include "common/sums.h"

#include "survey/csv_tables.h"

#include <vector>

namespace freq {

common::Share FreqTable::cumulativePercent(int v) const {
    common::CompensatedSum sum;
    for (int u = min; u <= v; ++u) sum.add(countOf(u));
    return common::shareOf(sum.value(), valid());
}

namespace {

// Cases (or their weights) per 16-bit value.
std::vector<double> histogram(std::span<const std::int16_t> x, common::WeightView weights) {
    std::vector<double> all(65536);
    if (weights.empty()) {
        std::vector<std::int64_t> cases(65536);
        for (std::int16_t v : x) ++cases[static_cast<std::uint16_t>(v)];
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<double>(cases[i]);
        return all;
    }
    // Summed over the span of codes present, which is mostly a few.
    std::int16_t lo = 32767, hi = -32768;
    for (std::int16_t v : x) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (x.empty()) return all;
    std::vector<double> span(static_cast<std::size_t>(hi - lo) + 1);
    common::sumByGroup(weights, span, [&](std::size_t i) { return static_cast<std::size_t>(x[i] - lo); });
    for (std::size_t k = 0; k < span.size(); ++k) all[static_cast<std::uint16_t>(lo + static_cast<int>(k))] = span[k];
    return all;
}

}  // namespace

FreqTable countValues(std::span<const std::int16_t> x, std::int16_t missingCode, common::WeightView weights) {
    FreqTable t;
    if (!weights.empty()) {
        x = x.first(std::min(x.size(), weights.size()));
        weights = weights.first(x.size());
    }
    // One pass over every 16-bit value, then the slots we keep.
    const std::vector<double> all = histogram(x, weights);
    common::CompensatedSum n;
    for (int v = -32768; v <= 32767; ++v) {
        const double c = all[static_cast<std::uint16_t>(v)];
        n.add(c);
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
    t.n = n.value();
    return t;
}

int barLength(double count, double n) {
    if (count == n) return 25;
    // Characters while their number is below percent / 2 = count * 50 / n.
    double k = 0;
    while (k * n < count * 50) ++k;
    return static_cast<int>(k);
}

std::vector<common::CsvRecord> frequencyRecords(const FreqTable& t, std::string_view name, int missingCode,
                                                const survey::LabelsList& labels, int firstEntry) {
    const std::string table = "frequencies of " + std::string(name);
    std::vector<common::CsvRecord> out;
    for (int v = t.min; v <= t.max; ++v) {
        const survey::TableCell cell{std::to_string(v), std::string(labels.valueLabel(firstEntry, t.min, v)), "", ""};
        out.push_back(survey::tableRecord(table, cell, "count", t.countOf(v)));
        out.push_back(survey::tableRecord(table, cell, "percent", t.percent(v).value()));
        out.push_back(survey::tableRecord(table, cell, "valid percent", t.validPercent(v).value()));
        out.push_back(survey::tableRecord(table, cell, "cumulative percent", t.cumulativePercent(v).value()));
    }
    const survey::TableCell missing{std::to_string(missingCode), "MISSING", "", ""};
    out.push_back(survey::tableRecord(table, missing, "count", t.missing));
    out.push_back(survey::tableRecord(table, missing, "percent", t.missingPercent().value()));
    const survey::TableCell total{"TOTAL", "", "", ""};
    out.push_back(survey::tableRecord(table, total, "count", t.n));
    out.push_back(survey::tableRecord(table, total, "valid cases", t.valid()));
    return out;
}

}  // namespace freq
