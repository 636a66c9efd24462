#pragma once
// The processes `skizza-cli ensemble` runs on: one, or under mpirun every rank, each running
// its share of the runs, with rank 0 gathering the samples and alone printing and writing.
// Builds without MPI, and programs not started by mpirun, are a single process.
#include "analysis/ensemble.h"

#include <cstdint>
#include <utility>

namespace cli {

class TProcesses {
public:
  // Joins the other ranks when the program was started by mpirun.
  TProcesses();
  ~TProcesses();
  TProcesses(const TProcesses&) = delete;
  TProcesses& operator=(const TProcesses&) = delete;

  int Rank() const { return FRank; }
  int Size() const { return FSize; }
  // The ranks running on this computer (they share its cores).
  int OnThisComputer() const { return FLocal; }

  // The runs [first, first + count) of this rank, a contiguous share of the runs.
  std::pair<std::int64_t, std::int64_t> ShareOf(std::int64_t runs) const;

  // Every rank sends its samples to rank 0, which returns those of every run in run order; the
  // other ranks return empty samples.
  TEnsembleSamples Gather(TEnsembleSamples&& mine, std::int64_t runs,
                          std::int64_t valuesPerRun) const;

  // Stops every rank with the exit code: a rank that cannot go on would leave the others waiting.
  [[noreturn]] void Abort(int code) const;

  // Whether every rank succeeded: rank 0 stops only once the others are done.
  bool AllAgree(bool ok) const;

private:
  int FRank = 0;
  int FSize = 1;
  int FLocal = 1;
  bool FJoined = false;
};

} // namespace cli
