// The statistics, arithmetic, function, sorting, test and bivariate
// commands: table rows point here; the computing is in worksheet/math.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace worksheet {

class Session;
class Column;

// SUM, COUNt, AVERage, MEAN, MEDIan, STANdard, STDEv, MAXImum, MINImum and
// DESCribe: one routine tells them apart by the word.
void cmdColumnStatistic(Session& s);
// ADD, SUBTract, MULTiply, DIVIde, RAISe.
void cmdArithmetic(Session& s);
// ABSolute, SQRT, LOGE, EXPOnent.
void cmdFunction(Session& s);
void cmdRound(Session& s);
void cmdDisplay(Session& s);
void cmdSort(Session& s);
void cmdRank(Session& s);

void cmdTDistribution(Session& s);
void cmdChiDistribution(Session& s);
void cmdCorrelate(Session& s);
void cmdRegress(Session& s);
void cmdTTest(Session& s);
void cmdTInterval(Session& s);
// TWOSample and POOLed.
void cmdTwoSample(Session& s);
void cmdMannWhitney(Session& s);
void cmdChiSquare(Session& s);
void cmdContingency(Session& s);

namespace stats_detail {

// A real in a w:d field, or a word in its place when it is not a number.
std::string number(double v, int width, int decimals);
// The probability block of TDIStribution, CORRelate and MANN-Whitney.
void probabilityBlock(Session& s, std::int64_t nu, double p);

}  // namespace stats_detail

}  // namespace worksheet
