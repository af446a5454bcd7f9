/*
 * Counts values into classes of equal width and works out the bounds shown for each. The
 * constructor tallies through classOf(), and lower() and upper() follow the same rule for rows
 * numbered from the top class down.
 */
#include "stats/histogram.h"

#include <cmath>

namespace stats {

int clampClasses(double typed) {
    if (typed < kMinClasses) return kMinClasses;
    if (typed > kMaxClasses) return kMaxClasses;
    return static_cast<int>(typed);
}

bool usableRange(double min, double max) {
    const double span = max + 1 - min;
    return std::isfinite(span) && span > 0;
}

// w_ divides by k_, so k_ must stay declared before it in the class.
Histogram::Histogram(std::span<const double> values, double missing, double min, double max, int classes,
                     std::span<const double> weights)
    : k_(clampClasses(classes)), min_(min), max_(max), w_((max + 1 - min) / k_), counts_(static_cast<std::size_t>(k_)) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == missing) continue;
        if (!weights.empty() && i >= weights.size()) break;
        counts_[static_cast<std::size_t>(classOf(values[i]) - 1)] += weights.empty() ? 1.0 : weights[i];
    }
    for (double c : counts_)
        if (c > largest_) largest_ = c;
}

int Histogram::classOf(double v) const {
    // With min 0, max 99 and 10 classes the width is 10: 8 gives 1.9, class 1, and 9 gives 2,
    // class 2, shown by row 9 as 9 to 18.
    const double c = (v - min_ + (wide() ? 1 : 0)) / w_ + 1;
    // Compared before the conversion, so no value is out of an int's range.
    if (!(c < k_)) return k_;
    if (c < 1) return 1;
    return static_cast<int>(c);
}

double Histogram::lower(int row) const { return (max_ + 1) - row * w_ - (wide() ? 1 : 0); }

double Histogram::upper(int row) const { return lower(row) + w_ - (row == 1 ? 0 : 1); }

}  // namespace stats
