// skizza-cli sweep and sensitivity: runs of a model over parameter values, as CSV.
#include "analysis/sensitivity.h"
#include "analysis/sweep.h"
#include "cli/commands.h"
#include "cli/model_args.h"
#include "modelfile/document.h"
#include "sim/simulation.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

namespace {

// The options shared by sweep and sensitivity. Runs and Threads stay 0 when not given, and a
// Threads of 0 is described as every core in the usage message.
struct TAnalysisArgs {
  std::string Model, Out;
  std::vector<std::string> Pars;
  std::vector<std::string> Outputs;
  int Runs = 0;
  int Threads = 0;
  bool Log = false;
};

// Unlike a bare from_chars, this rejects empty text and trailing characters: "12" passes, while
// "12x" and "" fail.
template <typename T> bool ParseNumber(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "a,b c" as its names.
std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> names;
  std::string name;
  std::istringstream in(text);
  // Commas split the text first and blanks then split each piece, so "a,b c" gives a, b and c.
  // Empty pieces, as in "a,,b", add nothing.
  while (std::getline(in, name, ','))
    for (std::istringstream words(name); words >> name;)
      names.push_back(name);
  return names;
}

// The command's options; `allowed` names those it takes besides -o, --out and --threads.
int ParseAnalysisArgs(const std::vector<std::string>& args, const char* name,
                      const std::set<std::string>& allowed, TAnalysisArgs& parsed,
                      std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand(name);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --log is a flag only for commands that allow it. Elsewhere it reaches the unknown-option
    // check below.
    if (a == "--log" && allowed.contains(a)) {
      parsed.Log = true;
      continue;
    }
    // Every analysis command accepts -o, --out and --threads; allowed adds the rest, each taking
    // the next argument as its value.
    if (a == "-o" || a == "--out" || a == "--threads" || allowed.contains(a)) {
      if (i + 1 >= args.size())
        return cli::UsageError(err, "missing value after " + a, command);
      const std::string& value = args[++i];
      if (a == "-o") {
        parsed.Out = value;
      } else if (a == "--out") {
        for (const std::string& n : Names(value))
          parsed.Outputs.push_back(n);
      } else if (a == "--par") {
        // When the command takes --runs (sweep), the --par value is kept whole, because
        // NAME=FROM:TO is one item. Otherwise it is split into names, like --out.
        for (const std::string& n : allowed.contains("--runs") ? std::vector{value} : Names(value))
          parsed.Pars.push_back(n);
      } else if (a == "--runs" && !ParseNumber(value, parsed.Runs)) {
        return cli::UsageError(err, "--runs needs a whole number, not " + value, command);
      } else if (a == "--threads" && (!ParseNumber(value, parsed.Threads) || parsed.Threads < 0)) {
        return cli::UsageError(
            err, "--threads needs a whole number from 0 (every core), not " + value, command);
      }
    } else if (a.starts_with("-") && a.size() > 1 &&
               !std::isdigit(static_cast<unsigned char>(a[1]))) {
      return cli::UsageError(err, "unknown option " + a, command);
    } else if (const int code = cli::TakeModelArg(a, parsed.Model, command, err);
               code != cli::exOK) {
      return code;
    }
  }
  // The model and at least one --par are required, checked only after every argument is read, so
  // their order on the command line does not matter.
  if (parsed.Model.empty())
    return cli::UsageError(err, "missing model file", command);
  if (parsed.Pars.empty())
    return cli::UsageError(err, "missing --par", command);
  return cli::exOK;
}

// Writes to the file, or to out without one; false after saying why on err.
template <typename Write>
bool WriteTable(const std::string& target, std::ostream& out, std::ostream& err, Write write) {
  // An empty target means standard output, and writing there is not checked for failure.
  if (target.empty()) {
    write(out);
    return true;
  }
  std::ofstream file(target, std::ios::binary);
  write(file);
  // Closing before the test counts a failed flush as a failed write.
  file.close();
  if (!file)
    err << "Cannot write " << target << '\n';
  return static_cast<bool>(file);
}

// NAME=FROM:TO
bool ParseRange(const std::string& text, TSweepSetup& setup) {
  // The colon is searched from the '=' onward. "a=1:5" gives Parameter a, From 1 and To 5. A
  // missing '=', an empty name or a missing ':' fails, and so does "a=1:" on its empty To.
  const size_t equals = text.find('=');
  const size_t colon = text.find(':', equals);
  if (equals == std::string::npos || equals == 0 || colon == std::string::npos)
    return false;
  setup.Parameter = text.substr(0, equals);
  return ParseNumber(text.substr(equals + 1, colon - equals - 1), setup.From) &&
         ParseNumber(text.substr(colon + 1), setup.To);
}

int RunSweepCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TAnalysisArgs parsed;
  if (const int code = ParseAnalysisArgs(args, "sweep", {"--par", "--runs", "--log"}, parsed, err);
      code != cli::exOK)
    return code;
  const cli::TCliCommand* command = cli::FindCommand("sweep");
  TSweepSetup setup;
  // Repeated --par options are all collected in Pars, so more than one is refused here before the
  // range is parsed.
  if (parsed.Pars.size() != 1)
    return cli::UsageError(err, "a sweep takes one --par", command);
  if (!ParseRange(parsed.Pars.front(), setup))
    return cli::UsageError(err, "--par needs NAME=FROM:TO, not " + parsed.Pars.front(), command);
  setup.Runs = parsed.Runs;
  setup.LogSpacing = parsed.Log;
  setup.Outputs = parsed.Outputs;
  // Range problems are reported with the usage exit code but without the usage line, before the
  // model is loaded.
  if (const std::string bad = CheckSweepRange(setup); !bad.empty()) {
    err << bad << '\n';
    return cli::exUsage;
  }
  const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  TModelDocument doc;
  if (!cli::LoadModel(doc, parsed.Model, err))
    return cli::exFailed;
  const TSweepResult result = RunSweep(doc, setup, {.Threads = parsed.Threads});
  if (!result.OK()) {
    err << result.Error << '\n';
    return cli::exFailed;
  }
  // Failed runs are reported one by one, and the table is still written with every run.
  for (const TSweepRun& run : result.Runs)
    if (!run.Result.OK)
      err << "The run with " << result.Parameter << " = " << SimNumber(run.Value)
          << " failed: " << run.Result.Message << '\n';
  if (!WriteTable(target, out, err, [&](std::ostream& o) { WriteSweepTable(result, o); }))
    return cli::exFailed;
  // The command fails only when every run failed. Partial failures exit OK after their messages.
  return result.FailedRuns() == static_cast<int>(result.Runs.size()) ? cli::exFailed : cli::exOK;
}

int RunSensitivityCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  TAnalysisArgs parsed;
  if (const int code = ParseAnalysisArgs(args, "sensitivity", {"--par"}, parsed, err);
      code != cli::exOK)
    return code;
  const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  TModelDocument doc;
  if (!cli::LoadModel(doc, parsed.Model, err))
    return cli::exFailed;
  const TSensitivityResult result =
      RunSensitivity(doc, {parsed.Pars, parsed.Outputs}, {.Threads = parsed.Threads});
  if (!result.OK()) {
    err << result.Error << '\n';
    return cli::exFailed;
  }
  // For each parameter only Curve(0, p) is consulted; its OK and Message decide whether that
  // parameter's failure is reported.
  for (size_t p = 0; p < result.Parameters.size(); ++p)
    if (!result.Curve(0, p).OK)
      err << "The runs around " << result.Parameters[p] << " = " << SimNumber(result.Values[p])
          << " failed: " << result.Curve(0, p).Message << '\n';
  // The summary always goes to stdout. The full table is written only with -o, so WriteTable never
  // falls back to out here.
  WriteSensitivitySummary(result, out);
  if (!target.empty() &&
      !WriteTable(target, out, err, [&](std::ostream& o) { WriteSensitivityTable(result, o); }))
    return cli::exFailed;
  return cli::exOK;
}

// The usage text lists the options that RunSweepCommand passes to ParseAnalysisArgs in its allowed
// set, besides the shared ones.
const cli::TCommandRegistrar Sweep(
    {"sweep", "MODEL --par NAME=FROM:TO --runs N [--log] [--out NAMES] [--threads T] [-o OUT.csv]",
     "runs the model for N values of one parameter (evenly spaced, or on a log scale) and "
     "writes t and a column per output and run, named like \"Prey[a=0.5]\"",
     RunSweepCommand});

const cli::TCommandRegistrar Sensitivity(
    {"sensitivity", "MODEL --par NAMES [--out NAMES] [--threads T] [-o OUT.csv]",
     "prints the normalised sensitivity S = (dy/dp)(p/y) of each output to each parameter (at the "
     "end time and its largest) and writes S over time with -o",
     RunSensitivityCommand});

} // namespace
