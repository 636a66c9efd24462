#pragma once
// Percentiles of a sample, the way the bands of an ensemble use them.
#include <vector>

// The p-th percentile (p in [0, 100]) of the values by linear interpolation between order
// statistics: the value at position (n-1)p/100 of the sorted values, as numpy's default and
// MATLAB's prctile with "Method","inclusive". NaN for no values. Reorders the values.
double Percentile(std::vector<double>& values, double p);

// Several percentiles at once, in ascending order of ps (which must be ascending); reorders
// the values. Each equals Percentile(values, p).
std::vector<double> Percentiles(std::vector<double>& values, const std::vector<double>& ps);
