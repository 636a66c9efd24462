#pragma once
// Percentiles of a sample, the way the bands of an ensemble use them: linear interpolation
// between order statistics, the value at position (n-1)p/100 of the sorted values, as numpy's
// default and MATLAB's prctile with "Method","inclusive".
#include <cstddef>
#include <span>
#include <vector>

// The p-th percentile (p in [0, 100]) of values that hold their order statistics at the places
// the percentile reads (ascending values do); NaN for none.
double PercentileOfSorted(const double* sorted, std::size_t n, double p);

// The percentiles ps (ascending) of n values in any order, into found; reorders the values by
// partial sorting only.
void SelectPercentiles(double* values, std::size_t n, std::span<const double> ps, double* found);

// The p-th percentile of the values in any order; reorders them.
double Percentile(std::vector<double>& values, double p);
