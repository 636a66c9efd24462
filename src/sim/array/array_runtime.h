#pragma once
// What the array engine's words read beyond their arguments: one random generator per run, drawn
// anew at each solver step and held within it, and the history of accepted steps that lags read.
#include "sim/array/array_value.h"

#include <cstdint>
#include <random>
#include <vector>

class TArrayRuntime {
public:
  // A run begins: the generator starts from the seed, the histories are emptied.
  void Start(std::uint64_t seed);
  // A step from t begins; a step tried again from the same t keeps its numbers.
  void StepStarting(double t);
  std::uint64_t Generation() const { return FGeneration; }
  double Uniform();
  double Normal();

  // Keeps the values of a state variable's elements [offset, offset + count) of every accepted
  // step; gives the history's number.
  int AddLag(int offset, int count);
  // Records (t, y) in every history; steps that do not advance replace the last record.
  void Record(double t, const double* y);
  // The values of history h at time at, interpolated linearly between records; the first record
  // before it, and towards now the current values (at time now) after the last record.
  void LagValue(int h, double at, double now, const TArray& current, TArray& out) const;
  bool HasLags() const { return !FLags.empty(); }

private:
  std::mt19937_64 FGenerator;
  std::uint64_t FGeneration = 0;
  double FStepStart = 0;
  bool FStepStarted = false;
  bool FHasSpare = false;
  double FSpare = 0;

  struct THistory {
    int Offset = 0, Count = 0;
    std::vector<double> Times;
    std::vector<double> Values;  // Count per record
    std::vector<double> Initial; // the first record's values, kept when older records go
    double Start = 0;
  };
  // Records older than the longest delay asked for so far are dropped, so a long run's history
  // does not fill the memory.
  void Prune(THistory& h, double now) const;
  std::vector<THistory> FLags;
  mutable double FLongestDelay = 0;
};
