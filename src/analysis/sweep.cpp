// Sweeping one parameter over a range of values.
#include "analysis/sweep.h"

#include "analysis/parallel_runs.h"
#include "sim/simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

// Cancelled runs count as failed, since their results are not OK.
int TSweepResult::FailedRuns() const {
  return static_cast<int>(
      std::count_if(Runs.begin(), Runs.end(), [](const TSweepRun& r) { return !r.Result.OK; }));
}

std::string CheckSweepRange(const TSweepSetup& setup) {
  // Finiteness is checked first, so a NaN or an infinity never reaches the equality or sign checks
  // below.
  if (!std::isfinite(setup.From) || !std::isfinite(setup.To))
    return "The range of " + setup.Parameter + " needs finite numbers, not " +
           SimNumber(setup.From) + " to " + SimNumber(setup.To);
  if (setup.Runs < 2)
    return "A sweep needs at least 2 runs, not " + std::to_string(setup.Runs);
  if (setup.From == setup.To)
    return "The range of " + setup.Parameter + " is empty: from and to are both " +
           SimNumber(setup.From);
  if (setup.LogSpacing && (setup.From <= 0 || setup.To <= 0))
    return "Log spacing needs a range above 0; " + SimNumber(setup.From) + " to " +
           SimNumber(setup.To) + " is not";
  return {};
}

// Prints the value with 12 significant digits and parses it back. For 0.6000000000000001 and width
// 1, the text is "0.6", which moves the value by about 1e-16 ≤ 1e-9, so 0.6 is kept. If parsing
// fails, rounded stays the value itself.
double ReadableValue(double value, double width) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
  double rounded = value;
  std::from_chars(text, written.ptr, rounded);
  return std::abs(rounded - value) <= 1e-9 * width ? rounded : value;
}

std::pair<double, double> DefaultSweepRange(double value) {
  // Half and one and a half times 0 are both 0, which CheckSweepRange would reject as an empty
  // range.
  if (value == 0)
    return {0, 1};
  const double width = std::abs(value);
  return {ReadableValue(0.5 * value, width), ReadableValue(1.5 * value, width)};
}

std::vector<double> SweepValues(const TSweepSetup& setup) {
  std::vector<double> values;
  // Expects a range that passed CheckSweepRange, so last is at least 1. Log spacing from 1 to 100
  // over 3 runs gives f = 0.5 in the middle, so the values are 1, 10 and 100.
  const int last = setup.Runs - 1;
  const double width = std::abs(setup.To - setup.From);
  for (int k = 0; k <= last; ++k) {
    const double f = static_cast<double>(k) / last;
    if (k == last)
      values.push_back(setup.To); // exactly, without rounding
    else if (setup.LogSpacing)
      values.push_back(ReadableValue(setup.From * std::pow(setup.To / setup.From, f), width));
    else
      values.push_back(ReadableValue(setup.From + (setup.To - setup.From) * f, width));
  }
  return values;
}

std::string SweepColumnName(const std::string& output, const std::string& parameter, double value) {
  return output + "[" + parameter + "=" + SimNumber(value) + "]";
}

TSweepResult RunSweep(const TModelDocument& doc, const TSweepSetup& setup,
                      const TBatchControl& control) {
  // At least one copy, even for a run count that CheckSweepRange is about to reject.
  return RunSweep(*BatchModels(doc, std::max(setup.Runs, 1), control), setup, control);
}

TSweepResult RunSweep(TModelCopies& models, const TSweepSetup& setup,
                      const TBatchControl& control) {
  TSweepResult result;
  result.Parameter = setup.Parameter;
  // The range is checked before any copy runs the model.
  result.Error = CheckSweepRange(setup);
  if (!result.OK())
    return result;
  const std::vector<double> values = SweepValues(setup);
  TRunBatch batch(models, control);
  const int parameter = batch.Parameter(setup.Parameter, result.Error);
  if (parameter < 0)
    return result;
  result.Error = batch.Prepare(setup.Outputs);
  if (!result.OK())
    return result;
  std::vector<TRunChanges> runs;
  for (double v : values)
    runs.push_back({{parameter, v}});
  // One result per value, in the order of the values.
  std::vector<TBatchRun> done = batch.Run(runs);
  if (batch.Cancelled()) {
    result.Error = CancelledMessage;
    return result;
  }
  result.Outputs = batch.Outputs();
  result.Times = batch.Times();
  for (size_t k = 0; k < values.size(); ++k)
    result.Runs.push_back({values[k], std::move(done[k])});
  return result;
}

void WriteSweepTable(const TSweepResult& result, std::ostream& out) {
  TSimResult table; // its writer leaves the cells of an empty column blank
  table.Times = result.Times;
  for (size_t o = 0; o < result.Outputs.size(); ++o)
    for (const TSweepRun& run : result.Runs) {
      table.Names.push_back(SweepColumnName(result.Outputs[o], result.Parameter, run.Value));
      table.Columns.push_back(run.Result.OK ? run.Result.Columns[o] : std::vector<double>());
    }
  WriteResultTable(table, out);
}
