// Percentiles by linear interpolation between order statistics, found by partial sorting; large
// samples first guess where each order statistic lies from a sorted subsample, so one pass over
// the values leaves only a few around it to sort.
#include "analysis/percentile_bands.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// Below this many values the guess costs more than it saves.
constexpr std::size_t GuessFrom = 2048;
// Every so many values go into the subsample.
constexpr std::size_t SampleStride = 8;

// The place of the order statistic below the percentile of n values, and how far the
// percentile lies towards the one above.
std::pair<std::size_t, double> Place(std::size_t n, double p) {
  const double h = (static_cast<double>(n) - 1) * std::clamp(p, 0.0, 100.0) / 100.0;
  const std::size_t low = std::min(static_cast<std::size_t>(std::floor(h)), n - 1);
  return {low, h - static_cast<double>(low)};
}

// The ascending ranks of the order statistics the percentiles read.
std::vector<std::size_t> RanksFor(std::size_t n, std::span<const double> ps) {
  std::vector<std::size_t> ranks;
  for (double p : ps) {
    const auto [low, fraction] = Place(n, p);
    for (std::size_t rank : {low, low + 1})
      if ((rank == low || fraction > 0) && rank < n && (ranks.empty() || ranks.back() < rank))
        ranks.push_back(rank);
  }
  return ranks;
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

// Ranks whose guessed ranges of values overlap share one range.
struct TRange {
  double Low, High;
  std::vector<std::size_t> Ranks;
  std::size_t Below = 0;      // values under Low
  std::vector<double> Inside; // values from Low to High
};

// The order statistics of the ranks from a subsample's guess, or false when a guess missed.
bool SelectByGuess(const double* values, std::size_t n, const std::vector<std::size_t>& ranks,
                   std::vector<double>& statistics) {
  std::vector<double> sample;
  sample.reserve(n / SampleStride + 1);
  for (std::size_t i = 0; i < n; i += SampleStride)
    sample.push_back(values[i]);
  std::sort(sample.begin(), sample.end());
  const double s = static_cast<double>(sample.size());
  std::vector<TRange> ranges;
  for (std::size_t rank : ranks) {
    const double q = static_cast<double>(rank) / static_cast<double>(n - 1);
    const double at = q * (s - 1);
    // three and a half standard deviations of the subsample's rank, and a few places more
    const double margin = 3.5 * std::sqrt(s * q * (1 - q)) + 3;
    const double low = at - margin < 0 ? -std::numeric_limits<double>::infinity()
                                       : sample[static_cast<std::size_t>(at - margin)];
    const double high = at + margin > s - 1
                            ? std::numeric_limits<double>::infinity()
                            : sample[static_cast<std::size_t>(std::ceil(at + margin))];
    if (!ranges.empty() && low <= ranges.back().High) {
      ranges.back().High = std::max(ranges.back().High, high);
      ranges.back().Ranks.push_back(rank);
    } else {
      ranges.push_back({low, high, {rank}, 0, {}});
    }
  }
  std::vector<std::size_t> counts(ranges.size() + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = values[i];
    std::size_t above = 0; // the ranges starting at or below v
    for (const TRange& r : ranges)
      above += r.Low <= v;
    ++counts[above];
    if (above > 0 && v <= ranges[above - 1].High)
      ranges[above - 1].Inside.push_back(v);
  }
  std::size_t below = 0;
  for (std::size_t g = 0; g < ranges.size(); ++g) {
    below += counts[g];
    TRange& r = ranges[g];
    std::vector<std::size_t> local;
    for (std::size_t rank : r.Ranks) {
      if (rank < below || rank - below >= r.Inside.size())
        return false;
      local.push_back(rank - below);
    }
    Select(r.Inside.data(), 0, r.Inside.size(), local.data(), local.size());
    for (std::size_t rank : local)
      statistics.push_back(r.Inside[rank]);
  }
  return true;
}

} // namespace

void SelectPercentiles(double* values, std::size_t n, std::span<const double> ps, double* found) {
  assert(std::is_sorted(ps.begin(), ps.end()) && "percentiles are asked in ascending order");
  if (n == 0) {
    std::fill(found, found + ps.size(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const std::vector<std::size_t> ranks = RanksFor(n, ps);
  std::vector<double> statistics;
  if (n < GuessFrom || !SelectByGuess(values, n, ranks, statistics)) {
    Select(values, 0, n, ranks.data(), ranks.size());
    statistics.clear();
    for (std::size_t rank : ranks)
      statistics.push_back(values[rank]);
  }
  const auto statistic = [&](std::size_t rank) {
    return statistics[std::lower_bound(ranks.begin(), ranks.end(), rank) - ranks.begin()];
  };
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const auto [low, fraction] = Place(n, ps[i]);
    const double below = statistic(low);
    found[i] =
        fraction == 0 || low + 1 >= n ? below : below + fraction * (statistic(low + 1) - below);
  }
}

double Percentile(std::vector<double>& values, double p) {
  double found = 0;
  SelectPercentiles(values.data(), values.size(), {&p, 1}, &found);
  return found;
}
