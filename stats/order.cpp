#include "stats/order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/radix_sort.h"
#include "common/sums.h"

namespace stats {

namespace {

// Keys in the values' order; -0 is taken as 0 so that equal values have
// equal keys and one run counts for the mode.
std::uint64_t keyOf(double v) { return common::orderKey(v == 0 ? 0.0 : v); }

// The measures of a sorted sequence, read through get(i) (0-based).
template <class Get>
OrderMeasures measureOrdered(std::size_t n, Get&& get) {
    OrderMeasures m;
    if (n == 0) return m;
    auto at = [&](double p) {
        // Positions outside 1..n take the nearest end.
        if (!(p > 1)) return get(0);
        if (p >= static_cast<double>(n)) return get(n - 1);
        const double whole = std::floor(p);
        const double f = p - whole;
        const std::size_t k = static_cast<std::size_t>(whole);  // 1-based
        if (f == 0) return get(k - 1);
        return get(k - 1) + (get(k) - get(k - 1)) * f;
    };
    const std::size_t half = n / 2;
    m.median = n % 2 == 1 ? get(half) : (get(half - 1) + get(half)) / 2;
    const double q = static_cast<double>(n + 1) / 4;
    m.firstQuartile = at(q);
    m.thirdQuartile = at(q * 3);
    // A later run must exceed the best count, so ties go to the smallest value.
    std::int64_t run = 1, best = 0;
    double before = get(0);
    for (std::size_t i = 1; i < n; ++i) {
        const double v = get(i);
        if (v == before) {
            if (++run > best) {
                best = run;
                m.mode = v;
            }
        } else {
            run = 1;
        }
        before = v;
    }
    m.hasMode = best > 0;
    m.modeCount = static_cast<double>(best);
    if (!m.hasMode) m.mode = 0;
    return m;
}

// The values in ascending order with their weights, walked once: the value
// at each wanted 1-based position of the weighted order (the first whose
// running weight reaches it; the last past the end), and the heaviest value.
class WeightedWalk {
public:
    WeightedWalk(std::span<const double> values, std::span<const double> weights, double missing, double total,
                 SortBuffer& work)
        : total_(total) {
        const std::size_t n = std::min(values.size(), weights.size());
        const auto items = work.items(n);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            items[kept] = {keyOf(values[i]), weights[i]};
            kept += values[i] != missing;
        }
        // The weights travel with the keys, so the walk reads both in order.
        items_ = common::radixSort(items.first(kept), work.spare(kept));
    }

    bool empty() const { return items_.empty(); }
    double total() const { return total_; }
    double first() const { return common::keyValue(items_.front().key); }
    double last() const { return common::keyValue(items_.back().key); }

    // Resolves every wanted position and finds the mode, in one pass.
    void walk(std::vector<double> wanted) {
        std::sort(wanted.begin(), wanted.end());
        Walker w;
        std::size_t t = 0;
        for (std::size_t i = 0; i < items_.size();) {
            i = w.until(items_, i, t < wanted.size() ? wanted[t] : kNoPosition);
            const double v = common::keyValue(items_[i - 1].key);
            for (; t < wanted.size() && w.running.value() >= wanted[t]; ++t) found_.emplace_back(wanted[t], v);
        }
        for (; t < wanted.size(); ++t) found_.emplace_back(wanted[t], last());
        modeWeight_ = w.heaviest;
        if (w.heaviestAt != kNone) mode_ = common::keyValue(items_[w.heaviestAt].key);
    }

    double at(double p) const {
        for (const auto& [position, value] : found_)
            if (position == p) return value;
        return last();
    }
    // Between the positions on each side of p, as the unweighted rule;
    // positions outside take the nearest end.
    double between(double p) const {
        if (!(p > 1)) return first();
        if (p >= total_) return last();
        const double whole = std::floor(p), f = p - whole;
        if (f == 0) return at(whole);
        return at(whole) + (at(whole + 1) - at(whole)) * f;
    }
    static void want(std::vector<double>& wanted, double p) {
        wanted.push_back(std::floor(p));
        wanted.push_back(std::floor(p) + 1);
    }

    double mode() const { return mode_; }
    double modeWeight() const { return modeWeight_; }

private:
    // No comparison with NaN holds: no position is left to reach.
    static constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // The running weight, and the heaviest run of one value so far.
    struct Walker {
        std::size_t heaviestAt = kNone;  // the run's last item
        common::CompensatedSum running;
        double own = 0;  // the current run: a plain sum is exact for whole weights
        double heaviest = 0;

        // Takes the items from i on until the running weight reaches next
        // (that item taken too) or the end; returns the index after the
        // last one taken. Nothing here calls out, so the state stays in
        // registers.
        std::size_t until(std::span<const common::KeyedValue> items, std::size_t i, double next) {
            Walker s = *this;
            const std::size_t n = items.size();
            while (i < n) {
                const double w = items[i].value;
                s.running.add(w);
                s.own += w;
                const bool runEnds = i + 1 == n || items[i + 1].key != items[i].key;
                if (runEnds) {
                    if (s.own > s.heaviest) s.heaviest = s.own, s.heaviestAt = i;
                    s.own = 0;
                }
                ++i;
                if (s.running.value() >= next) break;
            }
            *this = s;
            return i;
        }
    };

    std::span<const common::KeyedValue> items_;
    double total_ = 0;
    std::vector<std::pair<double, double>> found_;
    double mode_ = 0, modeWeight_ = 0;
};

}  // namespace

OrderMeasures weightedOrderMeasures(std::span<const double> values, std::span<const double> weights, double missing,
                                    double total, SortBuffer& work) {
    OrderMeasures m;
    WeightedWalk w(values, weights, missing, total, work);
    if (w.empty()) return m;
    const double n = w.total();
    const bool whole = std::floor(n) == n;
    const double half = std::floor(n / 2), q = (n + 1) / 4;
    std::vector<double> wanted;
    if (whole) wanted = {half, half + 1};
    else WeightedWalk::want(wanted, (n + 1) / 2);
    WeightedWalk::want(wanted, q);
    WeightedWalk::want(wanted, q * 3);
    w.walk(wanted);
    // As the values written out: the middle one, or the mean of the two.
    if (whole) m.median = std::fmod(n, 2) == 1 ? w.at(half + 1) : (w.at(half) + w.at(half + 1)) / 2;
    else m.median = w.between((n + 1) / 2);
    m.firstQuartile = w.between(q);
    m.thirdQuartile = w.between(q * 3);
    // The smallest of the heaviest values, when it weighs more than one case.
    m.hasMode = w.modeWeight() > 1;
    if (m.hasMode) m.mode = w.mode(), m.modeCount = w.modeWeight();
    return m;
}

OrderMeasures measureSorted(std::span<const double> v) {
    return measureOrdered(v.size(), [&](std::size_t i) { return v[i]; });
}

OrderMeasures orderMeasures(std::span<const double> values, double missing, SortBuffer& work) {
    auto& keys = work.keys;
    keys.clear();
    keys.reserve(values.size());
    for (double x : values)
        if (x != missing) keys.push_back(keyOf(x));
    common::radixSort(keys);
    return measureOrdered(keys.size(), [&](std::size_t i) { return common::keyValue(keys[i]); });
}

}  // namespace stats
