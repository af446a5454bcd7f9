/*
 * Checks column numbers and counts before a command writes, and gives back either a fault or a
 * plan for the caller to carry out.
 */
#include "worksheet/edit/columns.h"

#include <algorithm>

namespace worksheet::edit {

Fault checkColumn(int column) {
    return column < 0 || column > ConstantColumn ? Fault::outsideWorksheet : Fault::none;
}

ColumnSpan columnSpan(int cx, int cy) {
    if (Fault f = checkColumn(cx); f != Fault::none) return {f, 0, -1};
    if (Fault f = checkColumn(cy); f != Fault::none) return {f, 0, -1};
    if (cy < cx) return {Fault::backwardRange, 0, -1};
    return {Fault::none, cx, cy};
}

BlockCopy blockCopyPlan(int cx, int cy, int cz) {
    ColumnSpan span = columnSpan(cx, cy);
    if (span.fault != Fault::none) return {span.fault, {}};
    if (Fault f = checkColumn(cz); f != Fault::none) return {f, {}};
    const int width = cy - cx;
    // C46 may be a source but not a destination: C40-C43 copied to C43 would end at 43 + 3 = 46,
    // so the whole block is refused.
    if (cz + width > LastUserColumn) return {Fault::notEnoughRoom, {}};
    BlockCopy plan;
    // For C1-C3 to C2 the pairs are 1-2, 2-3, 3-4; run in that order, C1's values would end up in
    // all three destinations.
    for (int i = 0; i <= width; ++i) plan.moves.emplace_back(cx + i, cz + i);
    // Copying upward over the source itself must start from the top.
    if (cz > cx) std::reverse(plan.moves.begin(), plan.moves.end());
    return plan;
}

Fault checkSelectionColumns(std::size_t count) {
    if (count < 2) return Fault::noDestination;
    if (count == 3) return Fault::twoOrFourColumns;
    return count > 4 ? Fault::tooManyColumns : Fault::none;
}

}  // namespace worksheet::edit
