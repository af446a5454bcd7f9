/*
 * Runs stats::runStats under platform::runProgram and returns its result as exit status.
 */
#include "stats/stats.h"

int main() { return platform::runProgram(stats::runStats); }
