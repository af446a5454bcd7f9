// The result fields the statistics, test and table commands share.
#pragma once

#include <cstdint>
#include <string>

namespace worksheet {

class Session;

namespace stats_detail {

// A real in a w:d field, or a word in its place when it is not a number.
std::string number(double v, int width, int decimals);
// The probability block of TDIStribution, CORRelate and MANN-Whitney.
void probabilityBlock(Session& s, std::int64_t nu, double p);

}  // namespace stats_detail

}  // namespace worksheet
