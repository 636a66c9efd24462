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
  // NaN stands for "no --tend given". A given value is checked to be finite, so NaN can only mean
  // the option was absent.
  double TEnd = std::numeric_limits<double>::quiet_NaN();
  // Empty unless --seed was given with a valid number.
  std::optional<std::uint64_t> Seed;
};

int ParseRunArgs(const std::vector<std::string>& args, TRunArgs& parsed, std::ostream& err) {
  // ParseModelOptions calls this only for the four names listed below, so the final branch is
  // --tend.
  const auto option = [&](const std::string& a, const std::string& value) -> std::string {
    if (a == "-o") {
      parsed.Out = value;
    } else if (a == "--solver") {
      parsed.Solver = value;
    } else if (a == "--seed") {
      // A later --seed overwrites an earlier one. A bad value leaves Seed empty and returns the
      // message, which ParseModelOptions turns into a usage error.
      parsed.Seed = cli::ParseSeed(value);
      if (!parsed.Seed)
        return cli::SeedNeeded(value);
    } else {
      const auto [end, ec] =
          std::from_chars(value.data(), value.data() + value.size(), parsed.TEnd);
      // Rejects a partial parse such as "10s", and texts such as "inf" or "nan" that parse to
      // non-finite values.
      if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(parsed.TEnd))
        return "--tend needs a finite number, not " + value;
    }
    return {};
  };
  return cli::ParseModelOptions(args, "run", {"-o", "--solver", "--tend", "--seed"}, parsed.Model,
                                option, err);
}

int RunRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TRunArgs parsed;
  if (const int code = ParseRunArgs(args, parsed, err); code != cli::exOK)
    return code;
  // loading changes the current folder
  const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  // The model path is made absolute as well, before FromFile loads it.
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
  // The notes are printed before the OK test, so a failed run still reports them.
  cli::PrintRunNotes(result, err);
  if (!result.OK) {
    err << result.Message << '\n';
    return cli::exFailed;
  }
  if (target.empty()) {
    WriteResultTable(result, out);
    return cli::exOK;
  }
  // Binary mode writes the table's line endings unchanged. The file is closed before it is tested,
  // so an error while flushing is also reported.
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
