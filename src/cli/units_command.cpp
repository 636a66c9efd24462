// skizza-cli units: the dimensional check of a model file, one finding per line, and with
// --infer the unit inferred for every component.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "modelfile/document.h"
#include "scheme/model/model.h"
#include "units/unit_check.h"

#include <optional>
#include <ostream>

namespace {

// A pre-scan runs before ParseModelOptions. It consumes --infer as a flag, refuses other dash
// options and forwards --time-unit together with its value.
int RunUnits(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand("units");
  std::vector<std::string> rest;
  bool infer = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--infer") {
      infer = true;
      continue;
    }
    // Only --time-unit may start with '-', so a model name beginning with '-' is refused as an
    // unknown option.
    if (a.starts_with("-") && a != "--time-unit")
      return cli::UsageError(err, "unknown option " + a, command);
    rest.push_back(a);
    // The value of --time-unit may be anything, even "-".
    if (a == "--time-unit" && i + 1 < args.size())
      rest.push_back(args[++i]);
  }
  std::string model;
  std::optional<std::string> timeUnit;
  // option is only called for --time-unit, so its name is ignored. A second occurrence is refused
  // rather than overwriting the first.
  const auto option = [&](const std::string&, const std::string& value) -> std::string {
    if (timeUnit)
      return "--time-unit given twice";
    if (value.find_first_of("\r\n") != std::string::npos)
      return "--time-unit needs a unit text on one line";
    timeUnit = value;
    return {};
  };
  if (const int code = cli::ParseModelOptions(rest, "units", {"--time-unit"}, model, option, err);
      code != cli::exOK)
    return code;
  TModelDocument doc;
  if (!cli::LoadModel(doc, model, err))
    return cli::exFailed;
  // Without --time-unit, the model's own time unit is used for the check.
  const TUnitCheck check = CheckUnits(doc.Model(), timeUnit ? *timeUnit : doc.Model().TimeUnit());
  // Inferred units are printed before the findings, and only the findings decide the exit code.
  if (infer)
    for (const TInferredUnit& u : check.Inferred)
      out << u.Symbol << '\t' << u.Unit << (u.Note.empty() ? "" : "\t" + u.Note) << '\n';
  for (const TUnitFinding& f : check.Findings)
    out << f.Symbol << '\t' << f.Message << '\n';
  return check.Findings.empty() ? cli::exOK : cli::exFailed;
}

const cli::TCommandRegistrar Units({"units", "MODEL [--time-unit U] [--infer]",
                                    "checks the units of every equation, one finding per line",
                                    RunUnits});

} // namespace
