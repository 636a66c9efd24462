// Runs of one model with changed parameters, each worker on its own copy of the model.
#include "analysis/sweep_batch.h"

#include "analysis/parallel_runs.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cassert>

namespace {

bool IsElementOf(const std::string& column, const std::string& name) {
  // Needs at least one character after the '(': for name "x", "x(1)" matches, while "xy" and "x("
  // do not.
  return column.size() > name.size() + 1 && column.compare(0, name.size(), name) == 0 &&
         column[name.size()] == '(';
}

// Every run gets the same seed and cancel flag; NaN tolerances are passed on as they are.
TSimOptions RunOptions(const TBatchControl& control) {
  TSimOptions options;
  options.Cancel = control.Cancel;
  options.Seed = control.Seed;
  options.RelTol = control.RelTol;
  options.AbsTol = control.AbsTol;
  return options;
}

} // namespace

std::unique_ptr<TModelCopies> BatchModels(const TModelDocument& doc, std::int64_t runs,
                                          const TBatchControl& control) {
  return std::make_unique<TModelCopies>(doc, ThreadsFor(runs, control.Threads));
}

TRunBatch::TRunBatch(TModelCopies& models, const TBatchControl& control)
    : FControl(control), FModels(models) {}

// All copies come from one document, so parameter indices found in the first copy hold for every
// copy.
const TSimModel& TRunBatch::Model() const {
  return FModels.First();
}

int TRunBatch::Parameter(const std::string& name, std::string& error) const {
  const int index = Model().IndexOfParameter(name);
  if (index < 0)
    error = name + " is not a parameter of the model";
  return index;
}

double TRunBatch::ParameterValue(int index) const {
  return Model().Parameters().at(index).Value;
}

bool TRunBatch::Cancelled() const {
  // Cancel may be null, which means the batch cannot be cancelled.
  return FControl.Cancel && FControl.Cancel->load();
}

std::string TRunBatch::Prepare(const std::vector<std::string>& outputs) {
  TSimModel& model = FModels[0];
  if (!model.CanRun())
    return "The model cannot run: " + model.Error();
  // Cleared first, so after a failed Prepare the assertion in Run still stops a run.
  FTimes.clear();
  TSimOptions options = RunOptions(FControl);
  const TSimResult base = model.Run(options);
  if (base.Status == ssCancelled || Cancelled())
    return CancelledMessage;
  if (!base.OK)
    return "The model cannot run at its own values: " + base.Message;
  FOutputs.clear();
  FColumns.clear();
  // With no outputs named, every state variable is taken, in column order.
  for (size_t i = 0; i < base.Names.size(); ++i)
    if (outputs.empty() && base.Kinds[i] == svState) {
      FOutputs.push_back(base.Names[i]);
      FColumns.push_back(static_cast<int>(i));
    }
  // A name may match several columns, as an array's elements do. A name given twice adds its
  // columns twice. A name that matches nothing ends Prepare with its message.
  for (const std::string& name : outputs) {
    const size_t before = FOutputs.size();
    for (size_t i = 0; i < base.Names.size(); ++i)
      if (base.Names[i] == name || IsElementOf(base.Names[i], name)) {
        FOutputs.push_back(base.Names[i]);
        FColumns.push_back(static_cast<int>(i));
      }
    if (FOutputs.size() == before)
      return name + " is not a variable of the model";
  }
  if (FOutputs.empty())
    return "There are no outputs: the model has no state variables; name the outputs";
  // The base run's times fix the times that every other run must report.
  FTimes = base.Times;
  FBase.OK = true;
  FBase.Columns.clear();
  for (int column : FColumns)
    FBase.Columns.push_back(base.Columns[column]);
  return {};
}

TBatchRun TRunBatch::RunOne(TSimModel& model, const TRunChanges& changes) {
  // Resets first, so changes from an earlier run on this copy do not carry over.
  model.ResetParameters();
  for (const TParameterChange& change : changes) {
    const bool known = model.SetParameter(change.Parameter, change.Value);
    assert(known && "a batch changes only the model's own parameters");
    (void)known;
  }
  TSimOptions options = RunOptions(FControl);
  // the start row comes with every run
  options.OutputTimes.assign(FTimes.begin() + 1, FTimes.end());
  const TSimResult result = model.Run(options);
  TBatchRun run;
  if (result.Status == ssCancelled) {
    run.Message = CancelledMessage;
    return run;
  }
  if (!result.OK) {
    run.Message = result.Message;
    return run;
  }
  if (result.Times.size() != FTimes.size()) {
    run.Message = "The run stopped before the end time";
    return run;
  }
  run.OK = true;
  for (int column : FColumns)
    run.Columns.push_back(result.Columns[column]);
  return run;
}

std::vector<TBatchRun> TRunBatch::Run(const std::vector<TRunChanges>& runs) {
  assert(!FTimes.empty() && "a batch runs only after a successful Prepare");
  // Pre-filled with the cancel message, so an index that never starts after a cancel reports why.
  std::vector<TBatchRun> results(runs.size());
  for (TBatchRun& r : results)
    r.Message = CancelledMessage;
  // The thread count is capped by the copies, so every worker index names a copy of its own.
  RunParallel(
      static_cast<std::int64_t>(runs.size()),
      std::min(FModels.Count(),
               ThreadsFor(static_cast<std::int64_t>(runs.size()), FControl.Threads)),
      [&](int worker, std::int64_t index) {
        // Each index writes only its own slot, and each worker uses only its own copy, so no lock
        // is needed.
        results[index] = RunOne(FModels[worker], runs[index]);
        // Counts failed runs too, so progress reaches the total.
        if (FControl.Done)
          ++*FControl.Done;
      },
      FControl.Cancel);
  return results;
}
