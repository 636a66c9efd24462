// skizza-cli ensemble: Monte Carlo runs of a model file with parameters drawn from
// distributions, summarised as percentile bands; under mpirun the runs are split over the ranks.
#include "analysis/ensemble.h"
#include "analysis/parallel_runs.h"
#include "cli/commands.h"
#include "cli/model_args.h"
#include "cli/mpi_processes.h"
#include "modelfile/document.h"

#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

// Failed runs listed one by one before "and N more".
constexpr size_t ListedFailures = 10;

// ThreadsGiven separates an explicit --threads from the default, because both the per-computer
// split of cores and the thread count for the bands only apply when it was not given.
struct TEnsembleArgs {
  std::string Model, Out, RunsTable;
  TEnsembleRequest Request;
  bool ThreadsGiven = false;
};

// getline splits at each comma and empty items are skipped, so "a,,b," gives {"a", "b"}.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty())
      items.push_back(item);
  return items;
}

int ParseEnsembleArgs(const std::vector<std::string>& args, TEnsembleArgs& parsed,
                      std::ostream& err) {
  TEnsembleRequest& request = parsed.Request;
  // Handles one option and its value, returning an empty string on success or the message to show.
  // Among the names passed to ParseModelOptions below, only --threads reaches the final else.
  const auto option = [&](const std::string& a, const std::string& value) -> std::string {
    if (a == "-o") {
      parsed.Out = value;
    } else if (a == "--runs-table") {
      parsed.RunsTable = value;
    } else if (a == "--out") {
      request.Outputs = CommaList(value);
    } else if (a == "--par") {
      // equals == 0 rejects an empty name. For "k=uniform(1,2)", the name is "k" and
      // "uniform(1,2)" goes to ParseDistribution.
      const size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0)
        return "--par needs NAME=DISTRIBUTION, not " + value;
      const TDistributionParse parse = ParseDistribution(value.substr(equals + 1));
      if (!parse.OK)
        return parse.Message;
      request.Parameters.push_back({value.substr(0, equals), parse.Value});
    } else if (a == "--runs") {
      const auto runs = cli::ParseWhole<std::int64_t>(value);
      // The run count must parse as a whole number and be at least 1, so "0" and "2.5" are both
      // refused.
      if (!runs || *runs < 1)
        return "--runs needs a whole number of at least 1, not " + value;
      request.Runs = *runs;
    } else if (a == "--seed") {
      const auto seed = cli::ParseSeed(value);
      if (!seed)
        return cli::SeedNeeded(value);
      request.Seed = *seed;
    } else {
      const auto threads = cli::ParseWhole<int>(value);
      if (!threads)
        return "--threads needs a whole number (0: every core), not " + value;
      request.Threads = *threads;
      parsed.ThreadsGiven = true;
    }
    return {};
  };
  const int code = cli::ParseModelOptions(
      args, "ensemble", {"-o", "--par", "--runs", "--seed", "--out", "--threads", "--runs-table"},
      parsed.Model, option, err);
  // The --par requirement is checked only after every option parsed, so an earlier usage error is
  // reported first.
  if (code == cli::exOK && request.Parameters.empty())
    return cli::UsageError(err, "name at least one parameter to draw with --par",
                           cli::FindCommand("ensemble"));
  return code;
}

void PrintSummary(const TEnsembleResult& result, const TEnsembleRequest& request,
                  std::ostream& out) {
  out << "runs: " << result.RunsAsked << ", succeeded: " << result.RunsSucceeded
      << ", failed: " << result.Failures.size() << ", seed: " << request.Seed << '\n';
  for (const TEnsembleParameter& p : request.Parameters)
    out << p.Name << " ~ " << DistributionText(p.Distribution) << '\n';
  if (!result.Message.empty())
    out << result.Message << '\n';
  // Only the first ListedFailures failures are detailed. With 13 failures, runs 0 to 9 of the list
  // are printed, then "and 3 more failed runs".
  for (size_t i = 0; i < result.Failures.size() && i < ListedFailures; ++i) {
    const TEnsembleFailure& f = result.Failures[i];
    out << "run " << f.Run << " (";
    for (size_t p = 0; p < f.Values.size(); ++p)
      out << (p ? ", " : "") << result.Parameters[p] << " = " << SimNumber(f.Values[p]);
    out << "): " << f.Message << '\n';
  }
  if (result.Failures.size() > ListedFailures)
    out << "and " << result.Failures.size() - ListedFailures << " more failed runs\n";
  // The percentile table is printed only when at least one run succeeded.
  if (result.RunsSucceeded == 0)
    return;
  // This short table shows each band only at the last output time. The full time series goes to
  // WriteBandsTable.
  out << "percentiles at t = " << SimNumber(result.Times.back()) << ":\n";
  out << "output";
  for (double p : EnsemblePercentiles)
    out << ",p" << SimNumber(p);
  out << '\n';
  for (const TPercentileBand& band : result.Bands) {
    out << CsvField(band.Output);
    for (const std::vector<double>& values : band.Values)
      out << ',' << SimNumber(values.back());
    out << '\n';
  }
}

// Writes the table to the file; false, with the message on err, when it cannot.
template <typename Write>
bool WriteTable(const std::string& name, const TEnsembleResult& result, Write write,
                std::ostream& err) {
  // Write errors are only checked after close, because closing flushes the buffer and sets the
  // stream's failbit if that fails.
  std::ofstream file(name, std::ios::binary);
  write(result, file);
  file.close();
  if (!file)
    err << "Cannot write " << name << '\n';
  return static_cast<bool>(file);
}

// This process's share of the runs; rank 0 gathers them all, prints and writes.
int RunShare(TEnsembleArgs& parsed, const cli::TProcesses& processes, std::ostream& out,
             std::ostream& err) {
  TEnsembleRequest& request = parsed.Request;
  const bool leader = processes.Rank() == 0;
  // Without -o the bands CSV goes to out, so the summary goes to err and out holds only the table.
  std::ostream& summary = parsed.Out.empty() ? err : out;
  TModelDocument doc;
  std::ostringstream loadErrors;
  const bool loaded = cli::LoadModel(doc, parsed.Model, loadErrors);
  // Every process checks the load result through AllAgree before going on. If the check fails but
  // this process loaded, the fault lay in another process, which is why the leader prints that
  // message instead of its own errors.
  if (!processes.AllAgree(loaded)) {
    if (leader)
      err << (loaded ? "Another process cannot read " + parsed.Model + "\n" : loadErrors.str());
    return cli::exFailed;
  }
  // ShareOf gives this rank's first run index and count. The model copies are sized by the threads
  // for that count, not for the whole ensemble.
  const auto [first, count] = processes.ShareOf(request.Runs);
  TModelCopies models(doc, ThreadsFor(count, request.Threads));
  const TEnsembleSetup setup = PrepareEnsemble(models.First(), request);
  if (!processes.AllAgree(setup.OK)) {
    if (leader)
      err << (setup.OK ? "The model cannot run in another process" : setup.Message) << '\n';
    return cli::exFailed;
  }
  TEnsembleSamples samples = RunEnsembleRange(models, setup, request, first, count);
  // Gather brings all ranks' samples together for the total run count. Past this point only rank 0
  // does any work, and the other ranks return exOK.
  samples = processes.Gather(std::move(samples), request.Runs, setup.ValuesPerRun);
  if (!leader)
    return cli::exOK;
  // the other ranks are done: the bands may take every core unless told otherwise
  const TEnsembleResult result = EnsembleFromSamples(setup, request, std::move(samples), false,
                                                     parsed.ThreadsGiven ? request.Threads : 0);
  PrintSummary(result, request, summary);
  if (!result.OK)
    return cli::exFailed;
  // Without -o the bands CSV goes to out; with it, a file that cannot be written ends the command
  // with exFailed.
  if (parsed.Out.empty())
    WriteBandsTable(result, out);
  else if (!WriteTable(parsed.Out, result, WriteBandsTable, err))
    return cli::exFailed;
  if (!parsed.RunsTable.empty() && !WriteTable(parsed.RunsTable, result, WriteRunsTable, err))
    return cli::exFailed;
  return cli::exOK;
}

int RunEnsembleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TEnsembleArgs parsed;
  if (const int code = ParseEnsembleArgs(args, parsed, err); code != cli::exOK)
    return code;
  // loading changes the current folder
  for (std::string* name : {&parsed.Out, &parsed.RunsTable})
    if (!name->empty())
      *name = cli::Absolute(*name);
  TEnsembleRequest& request = parsed.Request;
  // Per-run values are kept only when a runs table was asked for.
  request.KeepRuns = !parsed.RunsTable.empty();
  const cli::TProcesses processes;
  // ranks sharing a computer share its cores
  if (!parsed.ThreadsGiven && processes.OnThisComputer() > 1)
    request.Threads = std::max(1, AvailableThreads() / processes.OnThisComputer());
  try {
    return RunShare(parsed, processes, out, err);
  } catch (const std::exception& e) {
    err << "The ensemble failed: " << e.what() << '\n';
    // With more than one process, the failure is passed to Abort rather than this rank only
    // returning.
    if (processes.Size() > 1)
      processes.Abort(cli::exFailed);
    return cli::exFailed;
  }
}

// A namespace-scope registrar is constructed during static initialisation, which adds the command
// to the registry before RunCli can look it up.
const cli::TCommandRegistrar Ensemble(
    {"ensemble",
     "MODEL --par NAME=DIST(a,b)... [--runs N] [--seed S] [--out NAMES] [--threads T] "
     "[-o BANDS.csv] [--runs-table RUNS.csv]",
     "runs the model N times (1000) with each parameter drawn from uniform(a,b), "
     "normal(mean,sd) or lognormal(mu,sigma), seeded with S (1), and writes the 5, 25, 50, 75 "
     "and 95 percentiles of the outputs (NAMES separated by commas; every state variable) at "
     "every output time; under mpirun the runs are split over the ranks",
     RunEnsembleCommand});

} // namespace
