// Running an ensemble: drawing each run's parameters, running the runs over threads, and the
// percentile bands of the runs that succeeded.
#include "analysis/ensemble.h"

#include "analysis/parallel_runs.h"
#include "analysis/percentile_bands.h"
#include "sim/table_budget.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <new>
#include <ostream>
#include <set>

namespace {

// Marks the values of runs that failed or did not run, in the samples and in bands with no run to
// summarise.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Lists names for error messages, joined by ", ", or "none" when the model has none.
std::string NamesList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "none" : list;
}

TEnsembleSetup SetupFailure(std::string message) {
  TEnsembleSetup setup;
  setup.Message = std::move(message);
  return setup;
}

// The start and the output times a run reports, as the simulator spaces its output steps.
std::vector<double> EnsembleTimes(const TSimModel& model, const TSimOptions& options) {
  const TSimSettings& settings = model.Settings();
  const double t0 = settings.Start;
  // A NaN TEnd in the request means the model's own end time.
  const double t1 = std::isnan(options.TEnd) ? settings.End : options.TEnd;
  const int steps = settings.OutputSteps > 0 ? settings.OutputSteps : EnsembleDefaultOutputSteps;
  std::vector<double> times{t0};
  // The last time is set to t1 itself instead of computed, so rounding cannot move the end: t0 =
  // 0, t1 = 10, steps = 4 give 0, 2.5, 5, 7.5, 10, which is steps + 1 times.
  for (int k = 1; k <= steps; ++k)
    times.push_back(k == steps ? t1 : t0 + (t1 - t0) * k / steps);
  return times;
}

// Pairs values with request.Parameters by index, so values must be in the request's order, as
// DrawRun returns them.
std::string DrawnText(const TEnsembleRequest& request, const std::vector<double>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += (i ? ", " : "") + request.Parameters[i].Name + " = " + SimNumber(values[i]);
  return text;
}

// Why a run's values cannot go into the bands, or empty when they can.
std::string UnusableValues(const TSimResult& run, const TEnsembleSetup& setup,
                           const std::vector<int>& columns) {
  // An output missing from the model has the index vars.size() (see RunEnsembleRange), which the
  // bounds test catches before Names is read.
  for (size_t o = 0; o < columns.size(); ++o)
    if (columns[o] >= static_cast<int>(run.Names.size()) ||
        run.Names[columns[o]] != setup.Outputs[o])
      return "The run gave no column " + setup.Outputs[o];
  // Each output must give exactly setup.Times.size() values, because ValuesPerRun and the band
  // layout assume that count.
  if (run.Times.size() != setup.Times.size())
    return "The run gave " + std::to_string(run.Times.size()) + " output times instead of " +
           std::to_string(setup.Times.size());
  // One non-finite value at any time rejects the whole run, and the message names the first one
  // found.
  for (size_t o = 0; o < columns.size(); ++o) {
    const std::vector<double>& column = run.Columns[columns[o]];
    for (size_t k = 0; k < column.size(); ++k)
      if (!std::isfinite(column[k]))
        return setup.Outputs[o] + " is " + SimNumber(column[k]) +
               " at t = " + SimNumber(run.Times[k]);
  }
  return {};
}

std::string RunsWord(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " run" : " runs");
}

// Each job takes a stretch of times of one output: it copies them from every run that ran
// (whole cache lines of the run-major samples) into a row per time, where the percentiles are
// found.
void FillBands(std::vector<TPercentileBand>& bands, const TEnsembleSamples& samples,
               const std::vector<std::int64_t>& succeeded, const TEnsembleSetup& setup,
               int threads) {
  constexpr std::int64_t Stretch = 32;
  const std::int64_t nTimes = static_cast<std::int64_t>(setup.Times.size());
  // Rounds up: 101 times make 4 stretches, the last holding 5 times.
  const std::int64_t stretches = (nTimes + Stretch - 1) / Stretch;
  // One job per output and stretch; job / stretches picks the output and job % stretches the
  // stretch.
  const std::int64_t jobs = stretches * static_cast<std::int64_t>(bands.size());
  const size_t n = succeeded.size();
  const int workers = ThreadsFor(jobs, threads);
  // Each worker keeps its own row buffer across its jobs, so no two threads share one.
  std::vector<std::vector<double>> rowsOf(workers);
  RunParallel(jobs, workers, [&](int worker, std::int64_t job) {
    TPercentileBand& band = bands[job / stretches];
    const std::int64_t from = (job % stretches) * Stretch;
    const std::int64_t count = std::min(Stretch, nTimes - from);
    // Inside a run's ValuesPerRun numbers, output o occupies nTimes consecutive values starting at
    // o * nTimes, as RunEnsembleRange copies them.
    const std::int64_t offset = (job / stretches) * nTimes + from;
    std::vector<double>& rows = rowsOf[worker];
    // The buffer is transposed: row k holds the n succeeded runs' values at time from + k, so each
    // percentile search reads one contiguous row.
    rows.resize(Stretch * n);
    for (size_t i = 0; i < n; ++i) {
      const double* values = samples.Values.data() + succeeded[i] * setup.ValuesPerRun + offset;
      for (std::int64_t k = 0; k < count; ++k)
        rows[k * n + i] = values[k];
    }
    for (std::int64_t k = 0; k < count; ++k) {
      double found[EnsemblePercentiles.size()];
      SelectPercentiles(rows.data() + k * n, n, EnsemblePercentiles, found);
      for (size_t i = 0; i < EnsemblePercentiles.size(); ++i)
        band.Values[i][from + k] = found[i];
    }
  });
}

} // namespace

double TEnsembleResult::Drawn(std::int64_t run, int parameter) const {
  // Run-major with Parameters.size() values per run; DrawnValues is filled only with KeepRuns.
  return DrawnValues[run * static_cast<std::int64_t>(Parameters.size()) + parameter];
}

double TEnsembleResult::Output(std::int64_t run, int output, int time) const {
  const std::int64_t perRun = static_cast<std::int64_t>(Outputs.size() * Times.size());
  // Run-major, then output, then time, matching the order RunEnsembleRange copies the columns in.
  return RunOutputs[run * perRun + static_cast<std::int64_t>(output) * Times.size() + time];
}

TEnsembleSetup PrepareEnsemble(const TSimModel& model, const TEnsembleRequest& request) {
  // The checks run in this order and the first failure is returned alone.
  if (!model.CanRun())
    return SetupFailure("The model cannot run: " + model.Error());
  if (request.Runs < 1)
    return SetupFailure("An ensemble needs at least 1 run, not " + std::to_string(request.Runs));
  if (request.Parameters.empty())
    return SetupFailure("Choose at least one parameter to draw");
  TEnsembleSetup setup;
  std::vector<std::string> parameterNames;
  for (const TSimParameter& p : model.Parameters())
    parameterNames.push_back(p.Name);
  std::set<std::string> drawn;
  for (const TEnsembleParameter& p : request.Parameters) {
    const int index = model.IndexOfParameter(p.Name);
    if (index < 0)
      return SetupFailure("The model has no parameter \"" + p.Name +
                          "\"; its parameters are: " + NamesList(parameterNames));
    // The set refuses a parameter named twice in the request.
    if (!drawn.insert(p.Name).second)
      return SetupFailure("The parameter " + p.Name + " is drawn twice");
    setup.ParameterIndex.push_back(index);
  }
  std::vector<std::string> variables;
  for (const TSimVariable& v : model.Variables()) {
    variables.push_back(v.Name);
    // When the request names no outputs, every state variable is shown in the model's order, and
    // the loop below has nothing to check.
    if (request.Outputs.empty() && v.Kind == svState)
      setup.Outputs.push_back(v.Name);
  }
  for (const std::string& name : request.Outputs) {
    if (std::find(variables.begin(), variables.end(), name) == variables.end())
      return SetupFailure("The model has no variable \"" + name +
                          "\" to show; its variables are: " + NamesList(variables));
    // An output named twice in the request is kept once.
    if (std::find(setup.Outputs.begin(), setup.Outputs.end(), name) == setup.Outputs.end())
      setup.Outputs.push_back(name);
  }
  if (setup.Outputs.empty())
    return SetupFailure("The model has no state variables: name the outputs to show");
  setup.RunOptions = request.Run;
  setup.Times = EnsembleTimes(model, request.Run);
  // The negated comparison also refuses a NaN end time.
  if (!(setup.Times.back() > setup.Times.front()))
    return SetupFailure("The end time (" + SimNumber(setup.Times.back()) +
                        ") must lie after the start time (" + SimNumber(setup.Times.front()) + ")");
  // The start is left out of the requested output times; UnusableValues expects each run's Times
  // to hold the start plus these, the same count as setup.Times.
  setup.RunOptions.OutputTimes.assign(setup.Times.begin() + 1, setup.Times.end());
  // Runs report no progress of their own; the ensemble reports each finished run through its own
  // callback.
  setup.RunOptions.Progress = nullptr;
  setup.ValuesPerRun = static_cast<std::int64_t>(setup.Outputs.size() * setup.Times.size());
  const std::int64_t budget = TableBudgetBytes(request.Run.MaxTableBytes);
  // The product is formed in double so a huge request cannot overflow the integer: 1,000,000 runs
  // of 3 outputs and 101 times need about 2.4e9 bytes.
  if (static_cast<double>(request.Runs) * static_cast<double>(setup.ValuesPerRun) * sizeof(double) >
      static_cast<double>(budget))
    return SetupFailure(std::to_string(request.Runs) + " runs of " +
                        std::to_string(setup.Times.size()) + " times and " +
                        std::to_string(setup.Outputs.size()) +
                        " outputs need more memory than there is: ask for fewer runs, outputs "
                        "or output steps");
  setup.OK = true;
  return setup;
}

std::vector<double> DrawRun(const TEnsembleRequest& request, std::int64_t run,
                            std::uint64_t* modelSeed) {
  // Run k's generator depends only on the request seed and k, so its draws are the same on any
  // thread or process; this lets EnsembleFromSamples draw a run's values again instead of storing
  // them.
  std::mt19937_64 bits(RunSeed(request.Seed, static_cast<std::uint64_t>(run)));
  // the model's seed comes first, so it does not move when a parameter is added
  const std::uint64_t own = bits();
  if (modelSeed)
    *modelSeed = own;
  std::vector<double> values;
  values.reserve(request.Parameters.size());
  for (const TEnsembleParameter& p : request.Parameters)
    values.push_back(Draw(p.Distribution, bits));
  return values;
}

TEnsembleSamples RunEnsembleRange(TModelCopies& models, const TEnsembleSetup& setup,
                                  const TEnsembleRequest& request, std::int64_t first,
                                  std::int64_t count, const std::atomic<bool>* cancel,
                                  const TEnsembleProgress& progress) {
  assert(setup.OK && "an ensemble runs only after its setup succeeded");
  TEnsembleSamples samples;
  samples.First = first;
  samples.Count = count;
  // Values are not initialised (TUnsetAllocator), so every slot must be written: copied outputs
  // for a usable run, NaN for a failed or cancelled one, and the loop after RunParallel for runs
  // never started.
  samples.Values.resize(count * setup.ValuesPerRun);
  samples.States.assign(count, TEnsembleRunState::NotRun);
  samples.Messages.assign(count, {});
  std::vector<int> columns;
  for (const std::string& name : setup.Outputs) {
    // A name not found gives the index vars.size(), which UnusableValues reports as a missing
    // column.
    const auto& vars = models.First().Variables();
    columns.push_back(
        static_cast<int>(std::find_if(vars.begin(), vars.end(),
                                      [&](const TSimVariable& v) { return v.Name == name; }) -
                         vars.begin()));
  }
  // Capped by the copies because each worker runs only models[worker].
  const int threads = std::min(models.Count(), ThreadsFor(count, request.Threads));
  std::atomic<std::int64_t> done{0};
  RunParallel(
      count, threads,
      [&](int worker, std::int64_t slot) {
        TSimModel& model = models[worker];
        std::uint64_t seed = 0;
        const std::vector<double> values = DrawRun(request, first + slot, &seed);
        for (size_t i = 0; i < values.size(); ++i)
          model.SetParameter(setup.ParameterIndex[i], values[i]);
        TSimOptions options = setup.RunOptions;
        options.Seed = seed;
        options.Cancel = cancel;
        const TSimResult run = model.Run(options);
        double* into = samples.Values.data() + slot * setup.ValuesPerRun;
        // A cancelled run stays NotRun, is not counted in done and reports no progress.
        if (run.Status == ssCancelled) {
          std::fill(into, into + setup.ValuesPerRun, NaN);
          return;
        }
        std::string why = run.OK ? UnusableValues(run, setup, columns) : run.Message;
        if (why.empty()) {
          for (int column : columns)
            into = std::copy(run.Columns[column].begin(), run.Columns[column].end(), into);
          samples.States[slot] = TEnsembleRunState::OK;
        } else {
          std::fill(into, into + setup.ValuesPerRun, NaN);
          samples.States[slot] = TEnsembleRunState::Failed;
          samples.Messages[slot] = std::move(why);
        }
        // done is atomic because every worker increments it; progress therefore runs on worker
        // threads.
        const std::int64_t finished = ++done;
        if (progress)
          progress(finished, count);
      },
      cancel);
  // runs never started (cancelled) have written nothing
  for (std::int64_t slot = 0; slot < count; ++slot)
    if (samples.States[slot] == TEnsembleRunState::NotRun)
      std::fill_n(samples.Values.data() + slot * setup.ValuesPerRun, setup.ValuesPerRun, NaN);
  return samples;
}

TEnsembleResult EnsembleFromSamples(const TEnsembleSetup& setup, const TEnsembleRequest& request,
                                    TEnsembleSamples&& samples, bool cancelled, int threads) {
  // Bands need every run in one place; a part of the range from one process cannot be summarised
  // here.
  assert(samples.First == 0 && samples.Count == request.Runs &&
         "the bands need the samples of every run");
  TEnsembleResult result;
  for (const TEnsembleParameter& p : request.Parameters)
    result.Parameters.push_back(p.Name);
  result.Outputs = setup.Outputs;
  result.Times = setup.Times;
  result.RunsAsked = request.Runs;
  std::vector<std::int64_t> succeeded;
  std::int64_t notRun = 0;
  for (std::int64_t run = 0; run < samples.Count; ++run) {
    if (samples.States[run] == TEnsembleRunState::OK) {
      succeeded.push_back(run);
    } else if (samples.States[run] == TEnsembleRunState::Failed) {
      // A failure's drawn values are recomputed with DrawRun; since runs are visited in ascending
      // order, Failures ends up sorted by run, which WriteRunsTable relies on.
      result.Failures.push_back({run, DrawRun(request, run, nullptr), samples.Messages[run]});
    } else {
      ++notRun;
    }
  }
  result.RunsSucceeded = static_cast<std::int64_t>(succeeded.size());
  // Counts as cancelled only if some run actually did not run; a cancel raised after the last run
  // finished leaves the result uncancelled.
  result.Cancelled = cancelled && notRun > 0;

  result.Bands.resize(setup.Outputs.size());
  for (size_t o = 0; o < setup.Outputs.size(); ++o) {
    result.Bands[o].Output = setup.Outputs[o];
    // Bands start as NaN, so with no successful run they stay NaN.
    for (std::vector<double>& values : result.Bands[o].Values)
      values.assign(setup.Times.size(), NaN);
  }
  if (!succeeded.empty())
    FillBands(result.Bands, samples, succeeded, setup, threads);

  const std::int64_t failed = static_cast<std::int64_t>(result.Failures.size());
  const std::int64_t ran = result.RunsSucceeded + failed;
  if (result.RunsSucceeded == 0) {
    if (failed == 0) {
      result.Message = "Cancelled before any run finished";
    } else {
      const TEnsembleFailure& first = result.Failures.front();
      result.Message = (failed == 1 ? std::string("The run") : "All " + RunsWord(failed)) +
                       " failed; run " + std::to_string(first.Run) + " (" +
                       DrawnText(request, first.Values) + "): " + first.Message;
    }
  } else {
    result.OK = true;
    // With 1000 asked and a cancel after 400 ran, 3 of them failing, the message reads "Cancelled
    // after 400 of 1000 runs; 3 of 400 runs failed; the bands show the 397 that ran".
    if (result.Cancelled)
      result.Message = "Cancelled after " + std::to_string(ran) + " of " + RunsWord(request.Runs);
    if (failed > 0)
      result.Message += (result.Message.empty() ? "" : "; ") + std::to_string(failed) + " of " +
                        RunsWord(ran) + " failed";
    if (!result.Message.empty())
      result.Message +=
          "; the bands show the " + std::to_string(result.RunsSucceeded) + " that ran";
  }
  // States and values are moved out of the samples, and the drawn values of every run are redrawn
  // rather than kept from the runs.
  if (request.KeepRuns) {
    result.RunStates = std::move(samples.States);
    result.RunOutputs = std::move(samples.Values);
    result.DrawnValues.reserve(request.Runs * request.Parameters.size());
    for (std::int64_t run = 0; run < request.Runs; ++run) {
      const std::vector<double> values = DrawRun(request, run, nullptr);
      result.DrawnValues.insert(result.DrawnValues.end(), values.begin(), values.end());
    }
  }
  return result;
}

TEnsembleResult RunEnsemble(TModelCopies& models, const TEnsembleRequest& request,
                            const std::atomic<bool>* cancel, const TEnsembleProgress& progress) {
  TEnsembleResult result;
  try {
    // Setup checks the first copy, which stands for all of them.
    const TEnsembleSetup setup = PrepareEnsemble(models.First(), request);
    if (!setup.OK) {
      result.Message = setup.Message;
      return result;
    }
    TEnsembleSamples samples =
        RunEnsembleRange(models, setup, request, 0, request.Runs, cancel, progress);
    // Cancellation is read only after the range returns; EnsembleFromSamples still decides whether
    // any run was actually left out.
    const bool cancelled = cancel && cancel->load();
    return EnsembleFromSamples(setup, request, std::move(samples), cancelled,
                               ThreadsFor(request.Runs, request.Threads));
  } catch (const std::bad_alloc&) {
    // On an exception the partial result is discarded and only the message is kept.
    result = {};
    result.Message = "The ensemble needs more memory than there is: ask for fewer runs";
  } catch (const std::exception& e) {
    result = {};
    result.Message = std::string("The ensemble failed: ") + e.what();
  }
  return result;
}

void WriteBandsTable(const TEnsembleResult& result, std::ostream& out) {
  // One column per band and percentile, bands in result order and percentiles in
  // EnsemblePercentiles order; each row writes band.Values in the same order, so the numbers line
  // up with the header.
  out << 't';
  for (const TPercentileBand& band : result.Bands)
    for (double p : EnsemblePercentiles)
      out << ',' << CsvField(band.Output + "_p" + SimNumber(p));
  out << '\n';
  for (size_t k = 0; k < result.Times.size(); ++k) {
    out << SimNumber(result.Times[k]);
    for (const TPercentileBand& band : result.Bands)
      for (const std::vector<double>& values : band.Values)
        out << ',' << SimNumber(values[k]);
    out << '\n';
  }
}

void WriteRunsTable(const TEnsembleResult& result, std::ostream& out) {
  out << "run";
  for (const std::string& name : result.Parameters)
    out << ',' << CsvField(name);
  for (const std::string& name : result.Outputs)
    out << ',' << CsvField(name);
  out << ",error\n";
  // Row count comes from RunStates, which is filled only with KeepRuns; without it only the header
  // is written.
  const std::int64_t runs = static_cast<std::int64_t>(result.RunStates.size());
  auto failure = result.Failures.begin();
  for (std::int64_t run = 0; run < runs; ++run) {
    out << run;
    for (size_t p = 0; p < result.Parameters.size(); ++p)
      out << ',' << SimNumber(result.Drawn(run, static_cast<int>(p)));
    const bool ok = result.RunStates[run] == TEnsembleRunState::OK;
    for (size_t o = 0; o < result.Outputs.size(); ++o) {
      out << ',';
      // Only runs that succeeded show outputs, each at the last time; other runs leave empty
      // fields.
      if (ok)
        out << SimNumber(
            result.Output(run, static_cast<int>(o), static_cast<int>(result.Times.size()) - 1));
    }
    out << ',';
    // Failures and rows both ascend by run, so one forward iterator finds each run's failure
    // without searching again.
    while (failure != result.Failures.end() && failure->Run < run)
      ++failure;
    if (failure != result.Failures.end() && failure->Run == run)
      out << CsvField(failure->Message);
    else if (result.RunStates[run] == TEnsembleRunState::NotRun)
      out << "not run (cancelled)";
    out << '\n';
  }
}
