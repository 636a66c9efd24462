// Percentiles by linear interpolation between order statistics, with partial sorting only.
#include "analysis/percentile_bands.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

std::vector<double> Percentiles(std::vector<double>& values, const std::vector<double>& ps) {
  assert(std::is_sorted(ps.begin(), ps.end()) && "percentiles are asked in ascending order");
  std::vector<double> found(ps.size(), std::numeric_limits<double>::quiet_NaN());
  const size_t n = values.size();
  if (n == 0)
    return found;
  // Each percentile needs the order statistics at floor(h) and floor(h) + 1; the ones below
  // were placed by the percentiles before, so each search starts where the last one ended.
  auto from = values.begin();
  for (size_t i = 0; i < ps.size(); ++i) {
    const double h = (static_cast<double>(n) - 1) * std::clamp(ps[i], 0.0, 100.0) / 100.0;
    const size_t low = std::min(static_cast<size_t>(std::floor(h)), n - 1);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(low);
    std::nth_element(from, at, values.end());
    const double lower = *at;
    const double fraction = h - static_cast<double>(low);
    if (fraction > 0 && low + 1 < n) {
      const double upper = *std::min_element(at + 1, values.end());
      found[i] = lower + fraction * (upper - lower);
    } else {
      found[i] = lower;
    }
    from = at;
  }
  return found;
}

double Percentile(std::vector<double>& values, double p) {
  return Percentiles(values, {p}).front();
}
