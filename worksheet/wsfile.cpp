/*
 * Turns a worksheet into a stream of 6-byte reals and back. Encoding packs values into a block
 * that goes to the caller's sink whenever it fills, and collects the column names on the side.
 * Decoding makes two passes over a byte source: the first walks the counts and proves that they
 * account for the whole length, the second reads the cells. Decoding touches no worksheet, so call
 * mergeWorksheet only after decodeWorksheet returns true; applyNames then works from the names
 * lines alone.
 */
#include "worksheet/wsfile.h"

#include <cmath>
#include <cstring>

namespace worksheet {

bool MemorySource::read(std::uint64_t offset, void* data, std::size_t size) {
    // Subtracting after the first test keeps the check exact, where offset + size could wrap
    // around for a huge offset.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(data, bytes_.data() + offset, size);
    return true;
}

// A failed sink leaves the returned status Ok, so callers must test sinkFailed as well. After
// either failure the sink may already hold earlier blocks, and names lists just the columns
// finished.
EncodeProblem encodeWorksheet(const Worksheet& ws, const std::function<bool(std::string_view)>& sink,
                              std::vector<std::string>& names, bool& sinkFailed) {
    sinkFailed = false;
    names.clear();
    auto [f, l] = ws.dataSpan();
    // A multiple of 6, so used lands exactly on kBlock and no real is split between blocks.
    constexpr std::size_t kBlock = 6 << 17;  // whole records
    std::vector<char> block(kBlock);
    std::size_t used = 0;
    EncodeProblem problem;
    auto put = [&](double v, int column, std::int64_t row) {
        Real6Status st = encodeReal6To(v, reinterpret_cast<std::uint8_t*>(block.data() + used));
        if (st == Real6Status::Overflow || st == Real6Status::NotANumber) [[unlikely]] {
            problem = {st, column, row};
            return false;
        }
        used += 6;
        if (used == kBlock) [[unlikely]] {
            if (!sink(std::string_view(block.data(), used))) {
                sinkFailed = true;
                return false;
            }
            used = 0;
        }
        return true;
    };
    if (!put(f, 0, 0) || !put(l, 0, 0)) return problem;
    for (int c = f; c <= l; ++c) {
        const Column& col = ws[c];
        std::int64_t n = col.count();
        if (!put(static_cast<double>(n), c, 0) || !put(col.countCell() > 0 ? col.countCell() : 0, c, 0))
            return problem;
        const double* values = col.values();
        // The stored cells include the count cell, hence the minus one. With a count of 5 and 4
        // stored cells, rows 1 to 3 come from values and rows 4 and 5 are written as 0.0.
        const auto stored = static_cast<std::int64_t>(col.stored() > 0 ? col.stored() - 1 : 0);
        for (std::int64_t r = 1; r <= n; ++r)
            if (!put(r <= stored ? values[r - 1] : 0.0, c, r)) return problem;
        names.push_back(col.displayName());
    }
    if (used > 0 && !sink(std::string_view(block.data(), used))) sinkFailed = true;
    return problem;
}

namespace {

bool readReal(ByteSource& src, std::uint64_t offset, double& v) {
    Real6 b;
    if (!src.read(offset, b.data(), b.size())) return false;
    v = decodeReal6(b);
    return true;
}

// Bounds are inclusive, and NaN fails the comparisons, so a value that passes can be cast to an
// integer.
bool wholeIn(double v, double lo, double hi) { return v >= lo && v <= hi && std::floor(v) == v; }

}  // namespace

bool decodeWorksheet(ByteSource& src, DecodedWorksheet& out, std::string& why) {
    out = {};
    const std::uint64_t size = src.size();
    double f = 0, l = 0;
    // An empty file passes the remainder test but fails the first read.
    if (size % 6 != 0 || !readReal(src, 0, f) || !readReal(src, 6, l)) {
        why = "its length does not fit its contents";
        return false;
    }
    bool span = (f == 0 && l == 0) || (wholeIn(f, kFirstUser, kLastUser) && wholeIn(l, f, kLastUser));
    if (!span) {
        why = "its column numbers are not those of a worksheet";
        return false;
    }
    out.first = static_cast<int>(f);
    out.last = static_cast<int>(l);
    std::uint64_t pos = 12;
    // The counts first, so that a file too short or too long is refused
    // before a single column is decoded.
    std::vector<std::int64_t> counts;
    for (int c = out.first; c <= out.last; ++c) {
        double n = 0;
        if (!readReal(src, pos, n)) {
            why = "it ends before the data of C" + std::to_string(c);
            return false;
        }
        if (!wholeIn(n, 0, static_cast<double>(MaxRows))) {
            why = "the count of C" + std::to_string(c) + " is not a count of rows";
            return false;
        }
        auto rows = static_cast<std::int64_t>(n);
        counts.push_back(rows);
        // The 2 covers the count and the count cell: 3 rows take 6 * 5 = 30 bytes, moving pos from
        // 12 to 42. Checking pos against size here also keeps the second pass from allocating more
        // than the file's length justifies.
        pos += 6 * static_cast<std::uint64_t>(rows + 2);
        if (pos > size) {
            why = "it ends inside the data of C" + std::to_string(c);
            return false;
        }
    }
    if (pos != size) {
        why = "it holds more than its counts describe";
        return false;
    }
    pos = 12;
    std::vector<char> block;
    for (int c = out.first; c <= out.last; ++c) {
        std::int64_t n = counts[static_cast<std::size_t>(c - out.first)];
        DecodedColumn col;
        col.column = c;
        col.cells.resize(static_cast<std::size_t>(n) + 1);
        block.resize(6 * (static_cast<std::size_t>(n) + 2));
        if (!src.read(pos, block.data(), block.size())) {
            why = "it could not be read";
            return false;
        }
        Real6 b;
        std::memcpy(b.data(), block.data(), 6);
        // The source is read a second time here, and the buffers were sized from the first pass,
        // so both counts must agree.
        if (decodeReal6(b) != static_cast<double>(n)) {
            why = "it changed while it was read";
            return false;
        }
        for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
            std::memcpy(b.data(), block.data() + 6 * (k + 1), 6);
            col.cells[k] = decodeReal6(b);
        }
        // For n = 12, 12.3 passes while 11.9 and 13.0 are refused; the negated test refuses NaN
        // too.
        double cc = col.cells[0];
        // The count cell holds n and the display-decimals code in its tenths.
        if (!(cc >= static_cast<double>(n) && cc < static_cast<double>(n) + 1)) {
            why = "the count cell of C" + std::to_string(c) + " disagrees with its count";
            return false;
        }
        pos += block.size();
        out.columns.push_back(std::move(col));
    }
    return true;
}

void mergeWorksheet(Worksheet& ws, DecodedWorksheet&& file) {
    for (DecodedColumn& dc : file.columns) {
        ws[dc.column].assignCells(std::move(dc.cells));
    }
}

void applyNames(Worksheet& ws, int first, int last, const std::vector<std::string>& lines) {
    for (int c = first; c <= last; ++c) {
        auto k = static_cast<std::size_t>(c - first);
        if (k >= lines.size()) break;
        std::string name = lines[k].substr(0, kNameWidth);
        // An empty line still replaces the old name, with a single space.
        if (name.empty()) name = " ";
        ws[c].setNames(name, name);
    }
}

}  // namespace worksheet
