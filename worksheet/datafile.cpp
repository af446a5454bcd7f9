/*
 * Turns lines of text into worksheet columns, and single values back into text. Each line is cut
 * into numbers, checked as a whole against the range a cell can hold, then spread one field to a
 * column. The worksheet itself is not touched here: the caller gets the columns and the fault
 * together and must look at the fault first, because rows read before a bad line are still in the
 * cells.
 */
#include "worksheet/datafile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/format.h"
#include "worksheet/parse.h"
#include "worksheet/real6.h"
#include "worksheet/worksheet.h"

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

DataFileColumns readDataLines(const std::function<bool(std::string_view&)>& next, int start,
                              std::size_t rowsHint, const std::function<void(std::string_view)>& echo) {
    DataFileColumns out;
    out.cells.resize(kColumns);
    std::vector<double> fields;
    std::int64_t r = 0, lineNo = 0;
    std::string_view line;
    while (next(line)) {
        ++lineNo;
        if (endsDataFile(line)) break;
        echo(line);
        splitFields(line, fields);
        if (fields.empty()) continue;
        if (!allFitReal6(fields)) {
            out.fault = Fault::numberOutOfRange;
            out.faultLine = lineNo;
            return out;
        }
        // Reached only by a line with fields, so exactly MaxRows data lines followed by headings
        // do not set full.
        if (r == MaxRows) {
            out.full = true;
            break;
        }
        ++r;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const int c = start + static_cast<int>(k);
            if (c >= kColumns) {
                out.dropped = true;
                break;
            }
            std::vector<double>& cells = out.cells[static_cast<std::size_t>(c)];
            if (cells.empty()) cells.reserve(std::min<std::size_t>(rowsHint, MaxRows) + 1);
            // Fills the rows in which this column had no field. A first field in row 3 finds no
            // cells, makes three zeros (indexes 0 to 2) and lands at index 3; cell 0 then becomes
            // the count 3.
            cells.resize(static_cast<std::size_t>(r), 0.0);
            cells.push_back(fields[k]);
            cells[0] = static_cast<double>(r);
            out.lastColumn = c;
        }
    }
    return out;
}

void appendField(std::string& out, double v) {
    // Infinity equals its own floor, so without the finite test it would pass for a whole number.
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
