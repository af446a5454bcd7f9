// Which columns a command may touch: the checks made before anything is
// written, so a refused command leaves every column as it was.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "worksheet/edit/fault.h"

namespace worksheet::edit {

constexpr int LastUserColumn = 45;
constexpr int ConstantColumn = 46;

// outsideWorksheet for a column number outside C0..C46.
Fault checkColumn(int column);

// The columns of Cx-Cy in order; a range written backwards is refused.
struct ColumnSpan {
    Fault fault = Fault::none;
    int first = 0;
    int last = -1;
};
ColumnSpan columnSpan(int cx, int cy);

// COPY Cx-Cy Cz: the (source, destination) pairs in an order that reads
// every source before it is overwritten, so a block copied onto itself
// shifted (COPY C1-C3 C2) copies the original columns.
struct BlockCopy {
    Fault fault = Fault::none;
    std::vector<std::pair<int, int>> moves;
};
BlockCopy blockCopyPlan(int cx, int cy, int cz);

// PICK, CHOOse and OMIT take two columns (Cx Ca) or four (Cx Cy Ca Cb);
// three could mean either, so they are refused rather than guessed.
Fault checkSelectionColumns(std::size_t count);

}  // namespace worksheet::edit
