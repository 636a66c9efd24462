#pragma once
// Percentiles of a sample, the way the bands of an ensemble use them: linear interpolation
// between order statistics, the value at position (n-1)p/100 of the sorted values, as numpy's
// default and MATLAB's prctile with "Method","inclusive".
#include <cstddef>
#include <span>
#include <vector>

// The percentiles ps (ascending) of n values in any order (none NaN), into found; may reorder
// the values.
void SelectPercentiles(double* values, std::size_t n, std::span<const double> ps, double* found);

// The p-th percentile of the values in any order; reorders them.
double Percentile(std::vector<double>& values, double p);
