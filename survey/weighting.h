// What a weighted analysis tells: the note on its screens and the records
// that close its CSV tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "survey/csv_tables.h"
#include "survey/frame.h"

namespace survey {

// The weights' sum over the cases kept (missing codes included).
double sumOfWeights(const Analysis& a);

// "Weighted by NAME, 3 cases dropped", cut to width; empty when unweighted.
std::string weightNote(const Weighting& w, const Analysis& a, std::size_t width);

// Writes a table's records to csv, closed when weighted by the weight
// variable (in row_label) with the sum of the weights and the number of
// cases dropped.
void writeTable(CsvTables& csv, const ModuleFrame& frame, const Analysis& a, std::string_view table,
                std::vector<common::CsvRecord> records);

}  // namespace survey
