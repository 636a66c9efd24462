#pragma once
// Runs of one model that differ in some parameters, spread over threads: a base run at the
// document's values fixes the outputs and the times every other run reports.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class TModelDocument;
class TModelCopies;
class TSimModel;

// A parameter (by its index in the model) set to a value for one run.
struct TParameterChange {
  int Parameter = -1;
  double Value = 0;
};
using TRunChanges = std::vector<TParameterChange>;

struct TBatchRun {
  bool OK = false;
  std::string Message; // why the run failed; empty when OK
  std::vector<std::vector<double>>
      Columns; // one per output, at the batch's times; empty on failure
};

// How a batch runs. Runs share one seed, so a model that draws random numbers differs between
// runs only by the parameters.
struct TBatchControl {
  int Threads = 0; // 0: every core
  const std::atomic<bool>* Cancel = nullptr;
  std::atomic<std::int64_t>* Done = nullptr; // counts finished runs, for a progress bar
  std::uint64_t Seed = 1;
  // Overrides of the model's tolerances; NaN keeps the model's.
  double RelTol = std::numeric_limits<double>::quiet_NaN();
  double AbsTol = std::numeric_limits<double>::quiet_NaN();
};

// The copies a batch of `runs` runs uses: as many as threads will run them.
std::unique_ptr<TModelCopies> BatchModels(const TModelDocument& doc, std::int64_t runs,
                                          const TBatchControl& control);

// Runs on the given copies of a model (one thread per copy at most).
class TRunBatch {
public:
  TRunBatch(TModelCopies& models, const TBatchControl& control);
  TRunBatch(const TRunBatch&) = delete;
  TRunBatch& operator=(const TRunBatch&) = delete;

  const TSimModel& Model() const;
  // The parameter's index, or -1 after putting a message for an unknown name in `error`.
  int Parameter(const std::string& name, std::string& error) const;
  double ParameterValue(int index) const;

  // Runs the model at the document's values; picks the outputs by name (empty: the state
  // variables; an array's name stands for its elements). Returns the message when the model
  // cannot run or an output is unknown, empty otherwise.
  std::string Prepare(const std::vector<std::string>& outputs);
  const std::vector<std::string>& Outputs() const { return FOutputs; }
  const std::vector<double>& Times() const { return FTimes; }
  const TBatchRun& Base() const { return FBase; }

  // Every run with its changes, results in the order of `runs` whatever the threads. Runs that
  // a cancel kept from finishing say so in their message.
  std::vector<TBatchRun> Run(const std::vector<TRunChanges>& runs);
  bool Cancelled() const;

private:
  TBatchControl FControl;
  TModelCopies& FModels;
  std::vector<std::string> FOutputs;
  std::vector<int> FColumns; // of each output in a run's result
  std::vector<double> FTimes;
  TBatchRun FBase;

  TBatchRun RunOne(TSimModel& model, const TRunChanges& changes);
};

// The message of a cancelled analysis.
inline constexpr const char* CancelledMessage = "Cancelled";
