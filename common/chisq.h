// Upper-tail probability of the chi-square distribution.
#pragma once

namespace common {

// P(X >= chi) for chi-square with df degrees of freedom.
double ChiSquareTail(double chi, int df);

}  // namespace common
