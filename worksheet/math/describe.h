// The one-column statistics of SUM, COUNt, MEAN, MEDIan, STANdard, STDEv,
// MINImum, MAXImum and DESCribe.
#pragma once

#include <cstdint>
#include <span>

namespace worksheet::math {

struct ColumnStatistics {
    std::int64_t n = 0;
    double sum = 0;
    double min = 0, max = 0;  // from the first value; 0 when n is 0
    double mean = 0;
    double median = 0;
    double sdPopulation = 0;
    // Divisor n - 1: needs two values.
    bool sampleDefined = false;
    double sdSample = 0;
};

// Deviations are taken about the mean, so an offset such as 10^8 costs no
// digits; the median comes from a selection, not a full sort. A figure that
// passes the range of a real is infinite: the caller shows it as such.
ColumnStatistics describe(std::span<const double> x);

// The median alone (for even n the mean of the two middle values); 0 for no
// values.
double median(std::span<const double> x);

}  // namespace worksheet::math
