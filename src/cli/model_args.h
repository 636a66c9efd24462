#pragma once
// What the commands that work on a model file share: its name made absolute, loading it, and
// the "MODEL [-o OUT]" arguments.
#include <charconv>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TModelDocument;

namespace cli {

// Loading changes the current folder, so names given relative to the caller's folder are fixed
// first.
std::string Absolute(const std::string& name);

// Loads the model; false, with the message on err, when the file does not exist.
bool LoadModel(TModelDocument& doc, const std::string& name, std::ostream& err);

struct TCliCommand;

// The MODEL argument of a command: taken when none was given before, a usage error after one.
int TakeModelArg(const std::string& arg, std::string& model, const TCliCommand* command,
                 std::ostream& err);

struct TModelArgs {
  std::string Model;
  std::string Out;
};

// MODEL [-o OUT] of the named command; returns exOK or the usage error's code.
int ParseModelArgs(const std::vector<std::string>& args, const char* name, TModelArgs& parsed,
                   std::ostream& err);

// MODEL and options that each take the argument after them as their value: each of those named
// in withValue goes with its value to option(name, value), which returns why the value is wrong
// or nothing. Returns exOK or the usage error's code of the named command.
int ParseModelOptions(
    const std::vector<std::string>& args, const char* name,
    std::initializer_list<std::string_view> withValue, std::string& model,
    const std::function<std::string(const std::string& option, const std::string& value)>& option,
    std::ostream& err);

// A whole number written in decimal digits only: no sign, no blanks, nothing after it.
template <typename T> std::optional<T> ParseWhole(const std::string& text) {
  T value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The seed of --seed; nullopt for a text that is none.
inline std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  return ParseWhole<std::uint64_t>(text);
}

// What --seed needs, for a text that is no seed.
std::string SeedNeeded(const std::string& text);

} // namespace cli
