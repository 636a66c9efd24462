// Sensitivity coefficients from a run above and a run below each parameter's value.
#include "analysis/sensitivity.h"

#include "analysis/parallel_runs.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// Half-width h of the central difference: the relative step times |p|, or the relative step itself
// when p is 0, so a zero parameter still moves. For p = 2 and step 1e-3, h is 0.002 and the runs
// go at 2.002 and 1.998.
double StepOf(double value, double relative) {
  return value == 0 ? relative : relative * std::abs(value);
}

// Needs a non-empty S and at least as many times as S has entries. Because the comparison is
// strict, a tie keeps the earlier time. The k == 0 case seeds the search, so an all-zero curve
// reports S[0] at times[0]. For S = {0, -3, 3}, Largest is -3 at times[1].
void Summarise(TSensitivityCurve& curve, const std::vector<double>& times) {
  curve.AtEnd = curve.S.back();
  for (size_t k = 0; k < curve.S.size(); ++k)
    if (std::abs(curve.S[k]) > std::abs(curve.Largest) || k == 0) {
      curve.Largest = curve.S[k];
      curve.LargestAt = times[k];
    }
}

// The coefficients from the runs at p + h and p - h around the base run's y.
void Differentiate(TSensitivityCurve& curve, const std::vector<double>& up,
                   const std::vector<double>& down, const std::vector<double>& y, double p,
                   double h) {
  // A single zero in y makes the whole curve absolute, so every point of one curve shares one kind
  // of coefficient.
  curve.Normalised = p != 0 && std::none_of(y.begin(), y.end(), [](double v) { return v == 0; });
  curve.S.resize(y.size());
  for (size_t k = 0; k < y.size(); ++k) {
    // For up 10.02, down 9.98 and h 0.01, the slope is 0.04 / 0.02 = 2; with p = 1 and y = 10, the
    // normalised S is 0.2.
    const double slope = (up[k] - down[k]) / (2 * h);
    curve.S[k] = curve.Normalised ? slope * p / y[k] : slope;
  }
}

} // namespace

TSensitivityResult RunSensitivity(const TModelDocument& doc, const TSensitivitySetup& setup,
                                  const TBatchControl& control) {
  // Two runs per parameter. The max with 1 sizes the copies for at least two jobs even when no
  // parameter is chosen; the overload below then returns its error.
  const std::int64_t runs =
      2 * static_cast<std::int64_t>(std::max<size_t>(setup.Parameters.size(), 1));
  // The temporary copies live to the end of this full expression, so they outlast the whole
  // analysis and are freed as it returns.
  return RunSensitivity(*BatchModels(doc, runs, control), setup, control);
}

TSensitivityResult RunSensitivity(TModelCopies& models, const TSensitivitySetup& setup,
                                  TBatchControl control) {
  TSensitivityResult result;
  if (setup.Parameters.empty()) {
    result.Error = "Choose at least one parameter";
    return result;
  }
  // Written as a negation so that a NaN step fails too.
  if (!(setup.Step > 0 && setup.Step < 1)) {
    result.Error = "The relative step must lie between 0 and 1, not " + SimNumber(setup.Step);
    return result;
  }
  // The control is taken by value, so these tighter tolerances fill in only this call's NaNs and
  // leave the caller's settings unchanged.
  if (std::isnan(control.RelTol))
    control.RelTol = SensitivityRelTol;
  if (std::isnan(control.AbsTol))
    control.AbsTol = SensitivityAbsTol;
  TRunBatch batch(models, control);
  std::vector<int> indices;
  for (const std::string& name : setup.Parameters) {
    // Parameter has already written the message into result.Error, so the first unknown name
    // returns at once.
    indices.push_back(batch.Parameter(name, result.Error));
    if (indices.back() < 0)
      return result;
  }
  // The base run's columns become the y that normalises each coefficient.
  result.Error = batch.Prepare(setup.Outputs);
  if (!result.OK())
    return result;
  std::vector<TRunChanges> runs;
  std::vector<double> steps;
  for (int index : indices) {
    const double p = batch.ParameterValue(index);
    steps.push_back(StepOf(p, setup.Step));
    result.Values.push_back(p);
    // The runs go in pairs, so for parameter p, run 2p is the one above and run 2p + 1 the one
    // below; the curve loop reads them by this layout.
    runs.push_back({{index, p + steps.back()}});
    runs.push_back({{index, p - steps.back()}});
  }
  const std::vector<TBatchRun> done = batch.Run(runs);
  // A cancel throws away every finished run along with the rest.
  if (batch.Cancelled()) {
    result.Error = CancelledMessage;
    return result;
  }
  result.Outputs = batch.Outputs();
  result.Parameters = setup.Parameters;
  result.Times = batch.Times();
  // Outputs outer and parameters inner, the order that TSensitivityResult::Curve indexes.
  for (size_t o = 0; o < result.Outputs.size(); ++o)
    for (size_t p = 0; p < indices.size(); ++p) {
      TSensitivityCurve curve;
      curve.Output = result.Outputs[o];
      curve.Parameter = result.Parameters[p];
      const TBatchRun& up = done[2 * p];
      const TBatchRun& down = done[2 * p + 1];
      curve.OK = up.OK && down.OK;
      // The first failing run's message, the upper run before the lower; when both ran, this is
      // the lower run's empty message.
      curve.Message = !up.OK ? up.Message : down.Message;
      // A failed curve keeps an empty S, which the table writes as a blank column.
      if (curve.OK) {
        Differentiate(curve, up.Columns[o], down.Columns[o], batch.Base().Columns[o],
                      result.Values[p], steps[p]);
        Summarise(curve, result.Times);
      }
      result.Curves.push_back(std::move(curve));
    }
  return result;
}

std::string SensitivityName(const TSensitivityCurve& curve) {
  if (curve.Normalised)
    return "S(" + curve.Output + ";" + curve.Parameter + ")";
  return "d" + curve.Output + "/d" + curve.Parameter;
}

void WriteSensitivityTable(const TSensitivityResult& result, std::ostream& out) {
  TSimResult table; // its writer leaves the cells of an empty column blank
  table.Times = result.Times;
  for (const TSensitivityCurve& curve : result.Curves) {
    table.Names.push_back(SensitivityName(curve));
    table.Columns.push_back(curve.S);
  }
  WriteResultTable(table, out);
}

void WriteSensitivitySummary(const TSensitivityResult& result, std::ostream& out) {
  out << "output,parameter,coefficient,at end,largest,largest at\n";
  for (const TSensitivityCurve& curve : result.Curves) {
    out << CsvField(curve.Output) << ',' << CsvField(curve.Parameter) << ',';
    if (!curve.OK) {
      // The failure goes in the coefficient column, and three empty cells keep the row at six
      // columns.
      out << CsvField("failed: " + curve.Message) << ",,,\n";
      continue;
    }
    out << (curve.Normalised ? "normalised" : "absolute") << ',' << SimNumber(curve.AtEnd) << ','
        << SimNumber(curve.Largest) << ',' << SimNumber(curve.LargestAt) << '\n';
  }
}
