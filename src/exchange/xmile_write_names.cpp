// Choosing each variable's XMILE name and writing it where XMILE refers to it.
#include "exchange/xmile_write_names.h"

#include "scheme/components/components.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// Words of XMILE's equations that a variable may not be called.
constexpr std::array<std::string_view, 52> kReserved{
    "time",   "dt",        "starttime", "stoptime", "pi",     "inf",     "if",     "then",
    "else",   "and",       "or",        "not",      "mod",    "abs",     "arccos", "arcsin",
    "arctan", "cos",       "exp",       "int",      "ln",     "log10",   "max",    "min",
    "modulo", "sin",       "sqrt",      "tan",      "delay",  "delay1",  "delay3", "delayn",
    "forcst", "smth1",     "smth3",     "smthn",    "trend",  "pulse",   "ramp",   "step",
    "exprnd", "lognormal", "normal",    "poisson",  "random", "uniform", "init",   "previous",
    "self",   "lookup",    "safediv",   "size"};

// Only keys are listed, so a name must go through XmileNameKey before this check.
bool IsReserved(const std::string& key) {
  return std::ranges::find(kReserved, key) != kReserved.end();
}

std::string LettersAndDigits(const std::string& s) {
  std::string kept;
  for (const char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)))
      kept += c;
  return kept;
}

bool HasControl(const std::string& s) {
  return std::ranges::any_of(s, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// The display text is the name the symbol was made from when it differs from the symbol only in
// what a symbol cannot hold. A label of the drawing ("Population" for N) is no such name.
bool NamesSymbol(const std::string& text, const TTovalComponent& c) {
  // Names are equal when their letters and digits match in order and case: "birth rate" names
  // symbol "birth_rate", "Population" does not name "N", and a text equal to the symbol does not
  // count.
  return !text.empty() && text != c.Symbol() && !HasControl(text) &&
         LettersAndDigits(text) == LettersAndDigits(c.Symbol());
}

std::string PreferredName(const TTovalComponent& c) {
  const std::string& text = c.Text();
  // The type's default display text is never taken as a name, even if it would match the symbol.
  if (text != DefaultCompData()[c.TheType()].DefaultText && NamesSymbol(text, c))
    return text;
  // Failing the display text, the name kept at the head of a parameter's description, and last the
  // symbol itself.
  if (const std::string kept = NamedDescription(c).Name; !kept.empty())
    return kept;
  return c.Symbol();
}

bool IsPlainIdentifier(const std::string& name) {
  // A leading digit, or any character besides letters, digits, "_" and blanks, makes Identifier
  // quote the name.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
    return false;
  return std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ';
  });
}

} // namespace

TNamedDescription NamedDescription(const TTovalComponent& c) {
  const std::string& description = c.Description();
  if (c.TheType() != ctParameter)
    return {"", description};
  // "birth rate: what it is" splits into "birth rate" and "what it is"; with no ": " the whole
  // description is the head, and if it names the symbol the Doc left is empty.
  const size_t colon = description.find(": ");
  const std::string head = description.substr(0, colon);
  if (!NamesSymbol(head, c))
    return {"", description};
  return {head, colon == std::string::npos ? "" : description.substr(colon + 2)};
}

std::string XmileNameKey(const std::string& name) {
  std::string key;
  for (const char c : name)
    key += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

TXmileNames::TXmileNames(const std::vector<const TTovalComponent*>& variables,
                         std::vector<TXmileNote>& notes) {
  std::unordered_map<std::string, std::string> taken; // by key, the name that took it
  for (const TTovalComponent* c : variables) {
    std::string name = PreferredName(*c);
    // A preferred name that clashes with one given before falls back to the symbol, which may
    // itself clash and be numbered below.
    if (name != c->Symbol() && taken.contains(XmileNameKey(name)))
      name = c->Symbol();
    const std::string wanted = name;
    const std::string key = XmileNameKey(wanted);
    // Suffixes from 1 are tried until the key is free and not reserved: "time" becomes "time_1",
    // or "time_2" if "time_1" is taken.
    for (int n = 1; IsReserved(XmileNameKey(name)) || taken.contains(XmileNameKey(name)); ++n)
      name = wanted + "_" + std::to_string(n);
    // The note tells a clash from a reserved word; in the clash case key is present, so taken[key]
    // reads the name that holds it.
    if (name != wanted)
      notes.push_back({c->Symbol(), taken.contains(key)
                                        ? "written as \"" + name + "\": XMILE does not tell \"" +
                                              wanted + "\" from \"" + taken[key] + "\""
                                        : "written as \"" + name +
                                              "\": XMILE reserves the name \"" + wanted + "\""});
    // Recording the final key lets later components see it; emplace keeps an earlier entry under
    // the same symbol.
    taken.emplace(XmileNameKey(name), name);
    FNames.emplace(c->Symbol(), name);
  }
}

std::optional<std::string> TXmileNames::Name(const std::string& symbol) const {
  const auto found = FNames.find(symbol);
  if (found == FNames.end())
    return std::nullopt;
  return found->second;
}

std::optional<std::string> TXmileNames::Identifier(const std::string& symbol) const {
  auto name = Name(symbol);
  if (!name)
    return name;
  if (IsPlainIdentifier(*name)) {
    // Plain names only trade blanks for "_"; other names are quoted with '"' and '\' escaped, so
    // a"b becomes "a\"b".
    std::ranges::replace(*name, ' ', '_');
    return name;
  }
  std::string quoted = "\"";
  for (const char c : *name)
    quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return quoted + '"';
}
