/*
 * Turns a run's weighting into output: a note cut to a given width, and two records added after a
 * table's own before the CSV is written.
 */
#include "survey/weighting.h"

#include "common/sums.h"
#include "survey/csv_tables.h"

namespace survey {

double sumOfWeights(const Analysis& a) { return a.weights.view().sum(); }

std::string weightNote(const Weighting& w, const Analysis& a, std::size_t width) {
    if (!w.on()) return {};
    std::string note = "Weighted by " + w.name + ", " + std::to_string(a.dropped) +
                       (a.dropped == 1 ? " case dropped" : " cases dropped");
    return note.substr(0, width);
}

void writeTable(CsvTables& csv, const ModuleFrame& frame, const Analysis& a, std::string_view table,
                std::vector<common::CsvRecord> records) {
    const Weighting& w = frame.weighting();
    // An unweighted run writes the caller's records unchanged; the by-value parameter lets the
    // extra two be appended without touching the caller's vector.
    if (w.on()) {
        const TableCell cell{"weight", w.name, "", ""};
        records.push_back(tableRecord(table, cell, "sum of weights", sumOfWeights(a)));
        records.push_back(tableRecord(table, cell, "cases dropped", static_cast<double>(a.dropped)));
    }
    csv.write(frame, records);
}

}  // namespace survey
