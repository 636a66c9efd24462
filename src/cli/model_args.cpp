/*
 * Handles the arguments shared by commands that work on a model file. Names are made absolute,
 * loading the model turns any loader message into failure, and there are two argument walkers.
 * ParseModelArgs and ParseModelOptions both scan left to right and route each argument that is not
 * a value-taking option through TakeModelArg, so a second positional argument becomes a usage
 * error. Both report a missing model only after the whole scan.
 */
#include "cli/model_args.h"

#include "cli/commands.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>

namespace cli {

std::string Absolute(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  // When absolute() fails, the caller's name is returned unchanged rather than an empty path, so
  // the later open still sees the text as given.
  return ec ? name : p.string();
}

bool LoadModel(TModelDocument& doc, const std::string& name, std::ostream& err) {
  bool missing = false;
  TModelFileHooks hooks;
  // Every message the loader shows is printed and counts as failure, whatever its cause, so
  // LoadModel returns false after any message.
  hooks.ShowMessage = [&](const std::string& message) {
    err << message << '\n';
    missing = true;
  };
  LoadInifile(doc, Absolute(name), hooks);
  return !missing;
}

int TakeModelArg(const std::string& arg, std::string& model, const TCliCommand* command,
                 std::ostream& err) {
  if (!model.empty())
    return UsageError(err, "too many arguments", command);
  model = arg;
  return exOK;
}

int ParseModelArgs(const std::vector<std::string>& args, const char* name, TModelArgs& parsed,
                   std::ostream& err) {
  const TCliCommand* command = FindCommand(name);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size())
        return UsageError(err, "missing file name after -o", command);
      // "-o" consumes the next argument, so a model name after "-o OUT" is still found. A repeated
      // -o keeps the last value.
      parsed.Out = args[++i];
    } else if (const int code = TakeModelArg(args[i], parsed.Model, command, err); code != exOK) {
      return code;
    }
  }
  if (parsed.Model.empty())
    return UsageError(err, "missing model file", command);
  return exOK;
}

int ParseModelOptions(
    const std::vector<std::string>& args, const char* name,
    std::initializer_list<std::string_view> withValue, std::string& model,
    const std::function<std::string(const std::string&, const std::string&)>& option,
    std::ostream& err) {
  const TCliCommand* command = FindCommand(name);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An argument not named in withValue goes to TakeModelArg even if it starts with "-", so an
    // unknown option is taken as the model name or reported as too many arguments.
    if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
      if (i + 1 >= args.size())
        return UsageError(err, "missing value after " + a, command);
      if (const std::string wrong = option(a, args[++i]); !wrong.empty())
        return UsageError(err, wrong, command);
    } else if (const int code = TakeModelArg(a, model, command, err); code != exOK) {
      return code;
    }
  }
  if (model.empty())
    return UsageError(err, "missing model file", command);
  return exOK;
}

std::string SeedNeeded(const std::string& text) {
  // The bound printed is the largest std::uint64_t, 18446744073709551615, the same limit ParseSeed
  // enforces through from_chars.
  return "--seed needs a whole number from 0 to " +
         std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " + text;
}

} // namespace cli
