#pragma once
// One-at-a-time sweep: one parameter over a range, a run per value, the chosen outputs of each.
#include "analysis/sweep_batch.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class TModelDocument;

struct TSweepSetup {
  std::string Parameter;
  double From = 0;
  double To = 0;
  int Runs = 0;
  bool LogSpacing = false;          // values evenly spaced on a log scale
  std::vector<std::string> Outputs; // empty: the state variables
};

struct TSweepRun {
  double Value = 0;
  TBatchRun Result;
};

struct TSweepResult {
  std::string Error; // why the sweep did not run (or was cancelled); empty when it ran
  std::string Parameter;
  std::vector<std::string> Outputs;
  std::vector<double> Times;
  std::vector<TSweepRun> Runs; // in the order of the values, failed runs included

  bool OK() const { return Error.empty(); }
  int FailedRuns() const;
};

// The message for a range, count or spacing that cannot make a sweep; empty when it can.
std::string CheckSweepRange(const TSweepSetup& setup);
// The value with 12 significant digits when that moves it by no more than 1e-9 * width:
// 0.4 + 0.2 is 0.6, not 0.6000000000000001, so a value reads as typed.
double ReadableValue(double value, double width);
// A range to start from: half to one and a half times the value, 0 to 1 for 0.
std::pair<double, double> DefaultSweepRange(double value);

// The parameter's values, from From to To both included, rounded to read as typed.
std::vector<double> SweepValues(const TSweepSetup& setup);
// The name of an output's column in one run: "Prey[a=0.5]".
std::string SweepColumnName(const std::string& output, const std::string& parameter, double value);

TSweepResult RunSweep(const TModelDocument& doc, const TSweepSetup& setup,
                      const TBatchControl& control = {});
// The same on copies made beforehand (a window makes them where the document lives).
TSweepResult RunSweep(TModelCopies& models, const TSweepSetup& setup,
                      const TBatchControl& control = {});

// "t", then a column per output and run (outputs outer, runs inner); a failed run's cells are
// empty.
void WriteSweepTable(const TSweepResult& result, std::ostream& out);
