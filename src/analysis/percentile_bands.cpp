// Percentiles by linear interpolation between order statistics, found by partial sorting.
#include "analysis/percentile_bands.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// The places of the order statistics the percentile of n values reads: below, and above when it
// lies between two.
std::pair<std::size_t, double> Place(std::size_t n, double p) {
  const double h = (static_cast<double>(n) - 1) * std::clamp(p, 0.0, 100.0) / 100.0;
  const std::size_t low = std::min(static_cast<std::size_t>(std::floor(h)), n - 1);
  return {low, h - static_cast<double>(low)};
}

// Puts the order statistics of the ascending ranks (all within [lo, hi)) in their places; the
// middle rank first splits the rest, so the work is about n times the log of the ranks.
void Select(double* values, std::size_t lo, std::size_t hi, const std::size_t* ranks,
            std::size_t count) {
  if (count == 0)
    return;
  const std::size_t middle = count / 2;
  const std::size_t rank = ranks[middle];
  std::nth_element(values + lo, values + rank, values + hi);
  Select(values, lo, rank, ranks, middle);
  Select(values, rank + 1, hi, ranks + middle + 1, count - middle - 1);
}

} // namespace

double PercentileOfSorted(const double* sorted, std::size_t n, double p) {
  if (n == 0)
    return std::numeric_limits<double>::quiet_NaN();
  const auto [low, fraction] = Place(n, p);
  if (fraction == 0 || low + 1 >= n)
    return sorted[low];
  return sorted[low] + fraction * (sorted[low + 1] - sorted[low]);
}

void SelectPercentiles(double* values, std::size_t n, std::span<const double> ps, double* found) {
  assert(std::is_sorted(ps.begin(), ps.end()) && "percentiles are asked in ascending order");
  std::vector<std::size_t> ranks;
  for (double p : ps) {
    if (n == 0)
      break;
    const auto [low, fraction] = Place(n, p);
    for (std::size_t rank : {low, low + 1})
      if ((rank == low || fraction > 0) && rank < n && (ranks.empty() || ranks.back() < rank))
        ranks.push_back(rank);
  }
  Select(values, 0, n, ranks.data(), ranks.size());
  for (std::size_t i = 0; i < ps.size(); ++i)
    found[i] = PercentileOfSorted(values, n, ps[i]);
}

double Percentile(std::vector<double>& values, double p) {
  double found = 0;
  SelectPercentiles(values.data(), values.size(), {&p, 1}, &found);
  return found;
}
