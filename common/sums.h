// A sum that keeps the low-order digits a plain running sum drops.
#pragma once

#include <cmath>
#include <cstdint>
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

// Two compensated sums side by side, each taking exactly the steps of
// CompensatedSum, in the instructions of one: the two lanes of a vector.
class CompensatedPair {
public:
    void add(double a, double b) {
        const Lanes v = {a, b};
        const Lanes t = sum_ + v;
        carry_ += magnitude(sum_) >= magnitude(v) ? (sum_ - t) + v : (v - t) + sum_;
        sum_ = t;
    }
    double first() const { return sum_[0] + carry_[0]; }
    double second() const { return sum_[1] + carry_[1]; }

private:
    using Lanes = double __attribute__((vector_size(16)));
    using Bits = std::int64_t __attribute__((vector_size(16)));
    static Lanes magnitude(Lanes x) { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(x) & ~kSign); }
    static constexpr Bits kSign = {INT64_MIN, INT64_MIN};
    Lanes sum_ = {0, 0}, carry_ = {0, 0};
};

// The values' sum, compensated.
double compensatedSum(std::span<const double> values);

}  // namespace common
