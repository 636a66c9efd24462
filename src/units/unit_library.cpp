// The one place that talks to UDUNITS-2. Its database is read once per process, and the library
// is not thread-safe, so every call goes through one lock; answers are kept per name.
#include "units/unit_library.h"

#include <charconv>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <udunits2.h>

namespace {

// Names the modelling lists use in a sense of their own, or that the library does not know.
std::optional<TQuantity> ByHand(const std::string& name) {
  if (name == "#")
    return TQuantity{};
  return std::nullopt;
}

// "a" beside "d", "hr" and "yr" is the year (annum), not the library's are.
std::string LibraryName(const std::string& name) {
  if (name == "a")
    return "year";
  if (name == "Omega")
    return "ohm";
  if (name == "°C")
    return "degC";
  return name;
}

int BaseIndex(std::string_view symbol) {
  const auto& symbols = BaseUnitSymbols();
  for (size_t i = 0; i < symbols.size(); ++i)
    if (symbol == symbols[i])
      return static_cast<int>(i);
  return -1;
}

// A definition as the library writes it: "100000 m-1.kg.s-2", "0.001 kg", "0.01 1", "cd.rad2".
// Radians and steradians are dimensionless, as SI has them.
// Temperatures on a shifted scale ("K @ 273.15") count as differences, which is what rates and
// sums of them mean.
std::optional<TQuantity> FromDefinition(std::string_view text) {
  TQuantity q;
  text = text.substr(0, text.find(" @ "));
  const size_t space = text.find(' ');
  if (space != std::string_view::npos) {
    double scale = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + space, scale);
    if (ec != std::errc() || end != text.data() + space || !(scale > 0))
      return std::nullopt;
    q.Scale = scale;
    text.remove_prefix(space + 1);
  }
  while (!text.empty()) {
    const size_t dot = text.find('.');
    std::string_view factor = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const size_t digits = factor.find_first_of("-0123456789");
    const std::string_view symbol = factor.substr(0, digits);
    int exponent = 1;
    if (digits != std::string_view::npos) {
      const auto [end, ec] =
          std::from_chars(factor.data() + digits, factor.data() + factor.size(), exponent);
      if (ec != std::errc() || end != factor.data() + factor.size())
        return std::nullopt;
    }
    if (symbol.empty() || symbol == "rad")
      continue;
    const int base = BaseIndex(symbol);
    if (base < 0)
      return std::nullopt;
    q.Dim.Base[static_cast<size_t>(base)] = {exponent, 1};
  }
  return q;
}

class TLibrary {
public:
  std::optional<TQuantity> Resolve(const std::string& name) {
    std::lock_guard lock(FMutex);
    if (const auto found = FKnown.find(name); found != FKnown.end())
      return found->second;
    std::optional<TQuantity> q = ByHand(name);
    if (!q)
      q = Ask(LibraryName(name));
    FKnown.emplace(name, q);
    return q;
  }

private:
  std::optional<TQuantity> Ask(const std::string& name) {
    if (!FSystem) {
      if (FFailed)
        return std::nullopt;
      ut_set_error_message_handler(ut_ignore);
      FSystem = ut_read_xml(nullptr);
      FFailed = FSystem == nullptr;
      if (FFailed)
        return std::nullopt;
    }
    ut_unit* unit = ut_parse(FSystem, name.c_str(), UT_UTF8);
    if (!unit)
      return std::nullopt;
    char definition[256];
    const int length = ut_format(unit, definition, sizeof definition, UT_ASCII | UT_DEFINITION);
    ut_free(unit);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof definition)
      return std::nullopt;
    return FromDefinition(std::string_view(definition, static_cast<size_t>(length)));
  }

  std::mutex FMutex;
  ut_system* FSystem = nullptr;
  bool FFailed = false;
  std::unordered_map<std::string, std::optional<TQuantity>> FKnown;
};

TLibrary& Library() {
  // Left for the process's end: freeing the database at exit gains nothing.
  static TLibrary* library = new TLibrary;
  return *library;
}

} // namespace

std::optional<TQuantity> KnownUnit(const std::string& name) {
  if (name.empty())
    return TQuantity{};
  return Library().Resolve(name);
}
