// skizza-cli run: simulates a model file and writes its table of results as CSV.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "cli/run_notes.h"
#include "sim/simulation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

namespace {

struct TRunArgs {
  std::string Model, Out, Solver;
  double TEnd = std::numeric_limits<double>::quiet_NaN();
  std::optional<std::uint64_t> Seed;
};

// A whole number written in decimal digits only: no sign, no blanks, nothing after it.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  std::uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return seed;
}

int ParseRunArgs(const std::vector<std::string>& args, TRunArgs& parsed, std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand("run");
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--solver" || a == "--tend" || a == "--seed") {
      if (i + 1 >= args.size())
        return cli::UsageError(err, "missing value after " + a, command);
      const std::string& value = args[++i];
      if (a == "-o") {
        parsed.Out = value;
      } else if (a == "--solver") {
        parsed.Solver = value;
      } else if (a == "--seed") {
        parsed.Seed = ParseSeed(value);
        if (!parsed.Seed)
          return cli::UsageError(err,
                                 "--seed needs a whole number from 0 to " +
                                     std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                                     ", not " + value,
                                 command);
      } else {
        const auto [end, ec] =
            std::from_chars(value.data(), value.data() + value.size(), parsed.TEnd);
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(parsed.TEnd))
          return cli::UsageError(err, "--tend needs a finite number, not " + value, command);
      }
    } else if (const int code = cli::TakeModelArg(a, parsed.Model, command, err);
               code != cli::exOK) {
      return code;
    }
  }
  if (parsed.Model.empty())
    return cli::UsageError(err, "missing model file", command);
  return cli::exOK;
}

int RunRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TRunArgs parsed;
  if (const int code = ParseRunArgs(args, parsed, err); code != cli::exOK)
    return code;
  // loading changes the current folder
  const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  const std::unique_ptr<TSimModel> model = TSimModel::FromFile(cli::Absolute(parsed.Model));
  if (!model->CanRun()) {
    err << "The model cannot run: " << model->Error() << '\n';
    return cli::exFailed;
  }
  for (const std::string& line : model->SkippedCommands())
    err << "Skipped command: " << line << '\n';
  TSimOptions options;
  options.Solver = parsed.Solver;
  options.TEnd = parsed.TEnd;
  options.Seed = parsed.Seed;
  const TSimResult result = model->Run(options);
  cli::PrintRunNotes(result, err);
  if (!result.OK) {
    err << result.Message << '\n';
    return cli::exFailed;
  }
  if (target.empty()) {
    WriteResultTable(result, out);
    return cli::exOK;
  }
  std::ofstream file(target, std::ios::binary);
  WriteResultTable(result, file);
  file.close();
  if (!file) {
    err << "Cannot write " << target << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const cli::TCommandRegistrar
    Run({"run", "MODEL [-o OUT.csv] [--solver NAME] [--tend T] [--seed N]",
         "simulates the model and writes its results as CSV; --seed N repeats the run that "
         "printed \"seed: N\"",
         RunRun});

} // namespace
