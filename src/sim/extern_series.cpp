/*
 * Gives an external series' value at any time: Default with no data or before the first point,
 * linear interpolation or a held step between points, and past the end the last value under Hold
 * or Cycle.
 */
#include "sim/extern_series.h"

#include <algorithm>
#include <cmath>

void TExternSeries::SetOptions(const std::string& options) {
  Cycle = options.find("-c") != std::string::npos;
  Hold = options.find("-f") != std::string::npos;
}

double TExternSeries::ValueAt(double t) const {
  if (Times.empty())
    return Default;
  const double first = Times.front(), last = Times.back();
  if (Cycle && last > first)
    t = first + std::fmod(std::fmod(t - first, last - first) + (last - first), last - first);
  if (t < first)
    return Default;
  if (t > last)
    return Hold || Cycle ? Values.back() : Default;
  // the last point at or before t
  const size_t i =
      static_cast<size_t>(std::upper_bound(Times.begin(), Times.end(), t) - Times.begin()) - 1;
  if (Hold || i + 1 >= Times.size())
    return Values[i];
  const double w = (t - Times[i]) / (Times[i + 1] - Times[i]);
  return Values[i] + w * (Values[i + 1] - Values[i]);
}
