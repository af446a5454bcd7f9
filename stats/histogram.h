// Histogram classes, their bounds and the bar scale.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace stats {

constexpr int kMinClasses = 2, kMaxClasses = 20;
// The longest bar.
constexpr int kMaxBar = 30;

// A typed whole number of classes, of any size, forced into 2..20.
int clampClasses(double typed);

// The span max + 1 - min must be a positive number for classes to have a
// width.
bool usableRange(double min, double max);

class Histogram {
public:
    // Counts the non-missing values into classes of width (max + 1 - min) /
    // classes. Values above the top class count in it; values below class 1
    // count in class 1, so the classes always add up to the total. Needs
    // usableRange(min, max) and 2 <= classes <= 20.
    // With weights (one per value) a class counts the values' weights.
    Histogram(std::span<const double> values, double missing, double min, double max, int classes,
              std::span<const double> weights = {});

    int classes() const { return k_; }
    double width() const { return w_; }
    // Classes wider than 1 hold whole numbers: shifted by 1, shown with an
    // upper bound.
    bool wide() const { return w_ > 1; }
    // Class 1..k of a value (the counting rule).
    int classOf(double value) const;

    // Rows are listed from the top class down: row j = 1..k shows class
    // k + 1 - j.
    double rowCount(int row) const { return counts_[static_cast<std::size_t>(k_ - row)]; }
    double lower(int row) const;
    double upper(int row) const;  // shown only when wide()

    // Counts may be sums of weights: a star for every whole scale.
    double largest() const { return largest_; }
    std::int64_t scale() const { return static_cast<std::int64_t>(std::floor(largest_ / kMaxBar)) + 1; }
    std::int64_t stars(double count) const {
        return static_cast<std::int64_t>(std::floor(count / static_cast<double>(scale())));
    }

private:
    int k_;
    double min_, max_, w_;
    std::vector<double> counts_;  // class 1 first
    double largest_ = 0;
};

}  // namespace stats
