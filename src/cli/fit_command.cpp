// skizza-cli fit: fits parameters of a model file to its observed data (or a data file), prints
// the estimates and writes the fitted model when asked.
#include "analysis/fit.h"
#include "cli/commands.h"
#include "cli/model_args.h"
#include "editor/parameter_writeback.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "sim/simulation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <ostream>
#include <sstream>

namespace {

// The model path, the optional -o target, and every other option gathered for FitModel.
struct TFitArgs {
  std::string Model, Out;
  TFitOptions Options;
};

// A number, or NaN for empty text; false when the text is not a number.
bool ParseNumber(const std::string& text, double& value) {
  // Empty text returns true without touching value, so the field keeps whatever it held. Otherwise
  // the whole text must be one number.
  if (text.empty())
    return true;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseWhole(const std::string& text, int low, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values below low are refused, so "--starts 0" fails while "--threads 0" is accepted.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low;
}

// getline yields no field after a trailing colon, so one is added. "1::" gives {"1", "", ""}, and
// empty text gives no parts.
std::vector<std::string> SplitColons(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ':');)
    parts.push_back(part);
  if (!text.empty() && text.back() == ':')
    parts.emplace_back();
  return parts;
}

// NAME[=start[:lo:hi]]
bool ParsePar(const std::string& text, TFitParameter& par) {
  // Accepts only one or three colon fields after '='. "k=0.5:0:1" sets start 0.5, lower 0 and
  // upper 1. "k=:0:" sets only the lower bound. "k=1:2" is refused.
  const size_t eq = text.find('=');
  par.Name = text.substr(0, eq);
  if (par.Name.empty())
    return false;
  if (eq == std::string::npos)
    return true;
  const std::vector<std::string> parts = SplitColons(text.substr(eq + 1));
  if (parts.size() != 1 && parts.size() != 3)
    return false;
  if (!ParseNumber(parts[0], par.Start))
    return false;
  return parts.size() == 1 ||
         (ParseNumber(parts[1], par.Lower) && ParseNumber(parts[2], par.Upper));
}

// NAME[:weight][:log]
bool ParseSeries(const std::string& text, TFitSeries& series) {
  // A trailing "log" is removed first, then at most a non-empty weight may remain. "x:2:log" and
  // "x:log" are accepted; "x:log:2" and "x::log" are refused.
  std::vector<std::string> parts = SplitColons(text);
  if (parts.empty() || parts[0].empty() || parts.size() > 3)
    return false;
  series.Name = parts[0];
  if (parts.size() > 1 && parts.back() == "log") {
    series.Log = true;
    parts.pop_back();
  }
  if (parts.size() == 3)
    return false;
  return parts.size() == 1 || (!parts[1].empty() && ParseNumber(parts[1], series.Weight));
}

int ParseFitArgs(const std::vector<std::string>& args, TFitArgs& parsed, std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand("fit");
  // Value options may appear anywhere. The first other argument is the model, and a second one is
  // a usage error.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--par" || a == "--data" || a == "--starts" || a == "--series" ||
        a == "--threads") {
      if (i + 1 >= args.size())
        return cli::UsageError(err, "missing value after " + a, command);
      const std::string& value = args[++i];
      bool good = true;
      if (a == "-o") {
        parsed.Out = value;
      } else if (a == "--data") {
        // The data path is made absolute while parsing, before LoadModel runs.
        parsed.Options.DataFile = cli::Absolute(value);
      } else if (a == "--starts") {
        good = ParseWhole(value, 1, parsed.Options.Starts);
      } else if (a == "--threads") {
        good = ParseWhole(value, 0, parsed.Options.Threads);
      } else if (a == "--par") {
        // The entry is appended before it is parsed. A failed parse returns a usage error right
        // away, so the half-filled entry is never used.
        good = ParsePar(value, parsed.Options.Parameters.emplace_back());
      } else {
        good = ParseSeries(value, parsed.Options.Series.emplace_back());
      }
      if (!good)
        return cli::UsageError(err, "cannot read " + a + " " + value, command);
    } else if (parsed.Model.empty()) {
      parsed.Model = a;
    } else {
      return cli::UsageError(err, "too many arguments", command);
    }
  }
  if (parsed.Model.empty())
    return cli::UsageError(err, "missing model file", command);
  if (parsed.Options.Parameters.empty())
    return cli::UsageError(err, "name at least one parameter with --par", command);
  return cli::exOK;
}

std::string Number(double value) {
  // NaN prints as "-". Any other value is printed with six significant digits, so 0.000123456789
  // becomes "0.000123457".
  if (std::isnan(value))
    return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

void PrintFit(const TFitResult& fit, std::ostream& out) {
  out << "parameter\testimate\tSE\tflag\n";
  for (const TFitEstimate& e : fit.Estimates) {
    out << e.Name << '\t' << Number(e.Value) << '\t' << Number(e.StandardError) << '\t';
    // "not determined" takes precedence over "at a bound" when both apply.
    out << (!e.Determined ? "not determined by the data" : e.AtBound ? "at a bound" : "") << '\n';
  }
  const size_t p = fit.Estimates.size();
  out << "\ncorrelation";
  for (const TFitEstimate& e : fit.Estimates)
    out << '\t' << e.Name;
  out << '\n';
  for (size_t i = 0; i < p; ++i) {
    out << fit.Estimates[i].Name;
    for (size_t j = 0; j < p; ++j)
      out << '\t' << Number(fit.Correlation[i * p + j]);
    out << '\n';
  }
  out << "\nRSS\t" << Number(fit.RSS) << '\n';
  for (const TFitSeriesResult& s : fit.Series)
    out << "R^2 " << s.Name << '\t' << Number(s.RSquared) << '\n';
  out << "AIC\t" << Number(fit.AIC) << '\n';
  out << "points\t" << fit.Points << '\n';
  out << "iterations\t" << fit.Iterations << '\t' << fit.Stop << '\n';
  // The start summary appears only with more than one start. BestStart counts from zero, so it is
  // printed plus one.
  if (fit.StartCosts.size() > 1)
    out << "best start\t" << fit.BestStart + 1 << " of " << fit.StartCosts.size() << " ("
        << fit.FailedStarts << " failed)\n";
}

// The estimates written into the drawing's parameters, then the model file saved.
int WriteFitted(TModelDocument& doc, const TFitResult& fit, const std::string& target,
                std::ostream& err) {
  std::vector<TParameterValue> values;
  for (const TFitEstimate& e : fit.Estimates)
    values.push_back({e.Name, SimNumber(e.Value)});
  // Names the drawing lacks are reported but do not stop the save. A compile error stops it before
  // anything is written.
  const TParameterWriteBack written = WriteBackParameters(doc, values);
  for (const std::string& name : written.Missing)
    err << "The drawing has no parameter " << name << ": its estimate is not written\n";
  if (!written.CompileError.empty()) {
    err << written.CompileError << '\n';
    return cli::exFailed;
  }
  saveinifile(doc, target);
  // The file is saved even when some names were missing, but the exit code is then exFailed.
  return written.Missing.empty() ? cli::exOK : cli::exFailed;
}

int RunFit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TFitArgs parsed;
  if (const int code = ParseFitArgs(args, parsed, err); code != cli::exOK)
    return code;
  try {
    // The target is resolved before LoadModel runs.
    const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
    TModelDocument doc;
    if (!cli::LoadModel(doc, parsed.Model, err))
      return cli::exFailed;
    const TFitResult fit = FitModel(doc, parsed.Options);
    if (!fit.OK) {
      err << fit.Message << '\n';
      return cli::exFailed;
    }
    // The estimates are printed before any file is written, so they show even if writing fails.
    PrintFit(fit, out);
    return target.empty() ? cli::exOK : WriteFitted(doc, fit, target, err);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
}

const cli::TCommandRegistrar
    Fit({"fit",
         "MODEL --par NAME[=start[:lo:hi]]... [--data FILE] [--starts K] "
         "[--series NAME[:weight][:log]]... [--threads N] [-o OUT]",
         "fits parameters to the observed data and prints the estimates; -o writes the model "
         "with them",
         RunFit});

} // namespace
