// The random generator and the lag histories of a run.
#include "sim/array/array_runtime.h"

#include "sim/simulation.h"

#include <algorithm>
#include <cmath>

void TArrayRuntime::Start(std::uint64_t seed) {
  FGenerator.seed(seed);
  // never a generation of an earlier run, whose numbers the words may still hold
  ++FGeneration;
  FStepStarted = false;
  FHasSpare = false;
  FLongestDelay = 0;
  for (THistory& h : FLags) {
    h.Times.clear();
    h.Values.clear();
    h.Initial.clear();
  }
}

void TArrayRuntime::StepStarting(double t) {
  if (FStepStarted && t == FStepStart)
    return;
  FStepStarted = true;
  FStepStart = t;
  ++FGeneration;
}

// 53 random bits: the same numbers from the same seed on every platform, which the standard
// distributions do not promise.
double TArrayRuntime::Uniform() {
  return static_cast<double>(FGenerator() >> 11) * 0x1.0p-53;
}

// Marsaglia's polar method, keeping the second value of each pair.
double TArrayRuntime::Normal() {
  if (FHasSpare) {
    FHasSpare = false;
    return FSpare;
  }
  double u, v, s;
  do {
    u = 2 * Uniform() - 1;
    v = 2 * Uniform() - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  const double f = std::sqrt(-2 * std::log(s) / s);
  FSpare = v * f;
  FHasSpare = true;
  return u * f;
}

int TArrayRuntime::AddLag(int offset, int count) {
  THistory history;
  history.Offset = offset;
  history.Count = count;
  FLags.push_back(std::move(history));
  return static_cast<int>(FLags.size()) - 1;
}

void TArrayRuntime::Record(double t, const double* y) {
  for (THistory& h : FLags) {
    if (!h.Times.empty() && !(t > h.Times.back())) {
      // a step that did not advance (a repeated output) replaces the last record
      h.Times.pop_back();
      h.Values.resize(h.Values.size() - static_cast<size_t>(h.Count));
    }
    if (h.Times.empty() && h.Initial.empty()) {
      h.Initial.assign(y + h.Offset, y + h.Offset + h.Count);
      h.Start = t;
    }
    h.Times.push_back(t);
    h.Values.insert(h.Values.end(), y + h.Offset, y + h.Offset + h.Count);
    Prune(h, t);
  }
}

// Keeps one record at or before now minus the longest delay (twice it, for room), dropping the
// older ones once they are half the history.
void TArrayRuntime::Prune(THistory& h, double now) const {
  const double keepFrom = now - 2 * FLongestDelay - 1e-9 * std::max(1.0, std::fabs(now));
  const size_t first = static_cast<size_t>(
      std::upper_bound(h.Times.begin(), h.Times.end(), keepFrom) - h.Times.begin());
  if (first < 2 || first < h.Times.size() / 2)
    return;
  const size_t drop = first - 1;
  h.Times.erase(h.Times.begin(), h.Times.begin() + static_cast<std::ptrdiff_t>(drop));
  h.Values.erase(h.Values.begin(), h.Values.begin() + static_cast<std::ptrdiff_t>(
                                                          drop * static_cast<size_t>(h.Count)));
}

void TArrayRuntime::LagValue(int index, double at, double now, const TArray& current,
                             TArray& out) const {
  const THistory& h = FLags[static_cast<size_t>(index)];
  FLongestDelay = std::max(FLongestDelay, now - at);
  out.Resize(current.Rows, current.Cols);
  const size_t n = static_cast<size_t>(h.Count);
  if (h.Times.empty() || at >= now) {
    std::copy(current.Data.begin(), current.Data.end(), out.Data.begin());
    return;
  }
  if (at <= h.Start) {
    std::copy_n(h.Initial.begin(), n, out.Data.begin());
    return;
  }
  if (at < h.Times.front())
    throw EArrayError("lag looks back to t = " + SimNumber(at) +
                      ", further than twice the longest delay before it: the run keeps no "
                      "history from that time");
  const double* before;
  const double* after;
  double t0, t1;
  if (at >= h.Times.back()) {
    before = h.Values.data() + (h.Times.size() - 1) * n;
    after = current.Data.data();
    t0 = h.Times.back();
    t1 = now;
  } else {
    const size_t k =
        static_cast<size_t>(std::upper_bound(h.Times.begin(), h.Times.end(), at) - h.Times.begin());
    before = h.Values.data() + (k - 1) * n;
    after = h.Values.data() + k * n;
    t0 = h.Times[k - 1];
    t1 = h.Times[k];
  }
  const double w = t1 > t0 ? (at - t0) / (t1 - t0) : 1.0;
  for (size_t i = 0; i < n; ++i)
    out.Data[i] = before[i] + w * (after[i] - before[i]);
}
