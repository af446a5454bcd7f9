// A sum that keeps the low-order digits a plain running sum drops.
#pragma once

#include <cmath>
#include <span>

namespace common {

// Neumaier's compensated sum: the error of each addition is carried
// separately and added back at the end.
class CompensatedSum {
public:
    void add(double v) {
        const double t = sum_ + v;
        carry_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0, carry_ = 0;
};

// The values' sum, compensated.
double compensatedSum(std::span<const double> values);

}  // namespace common
