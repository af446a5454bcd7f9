// The worksheet file pair: the data file (".GLR", 6-byte reals: f, l, then
// for each column f..l its count n, its count cell and its n values) and
// the names file (".NAM", one display name a line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/real6.h"
#include "worksheet/worksheet.h"

namespace worksheet {

// Random access to the bytes of a data file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // False unless all size bytes at offset came.
    virtual bool read(std::uint64_t offset, void* data, std::size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, void* data, std::size_t size) override;

private:
    std::string_view bytes_;
};

// Writes the data file's bytes through sink (in blocks); stops at the first
// value the format cannot hold and tells which. The names file's lines
// (without line ends) come back in names.
struct EncodeProblem {
    Real6Status status = Real6Status::Ok;
    int column = 0;
    std::int64_t row = 0;  // 0 is the count cell
};
EncodeProblem encodeWorksheet(const Worksheet& ws, const std::function<bool(std::string_view)>& sink,
                              std::vector<std::string>& names, bool& sinkFailed);

// A data file read whole and checked before anything is changed.
struct DecodedColumn {
    int column = 0;
    std::vector<double> cells;  // the count cell and rows 1..n
};
struct DecodedWorksheet {
    int first = 0, last = 0;
    std::vector<DecodedColumn> columns;
};
// False, with why, when the file is not a worksheet its own counts describe:
// a length other than its records need, counts that are not whole numbers
// in 0..MaxRows, a count cell disagreeing with its count, or a column span
// outside C1..C45 (only f = l = 0 may name C0).
bool decodeWorksheet(ByteSource& src, DecodedWorksheet& out, std::string& why);

// Merges: columns f..l take the file's cells 0..n; their cells above n and
// every other column keep what they held.
void mergeWorksheet(Worksheet& ws, DecodedWorksheet&& file);
// Names file lines (cut to 10 characters) become the names of columns
// first, first+1, ...; columns without a line keep their names.
void applyNames(Worksheet& ws, int first, int last, const std::vector<std::string>& lines);

}  // namespace worksheet
