#include "scheme/components/symbol_rules.h"

#include "expr/utf8_text.h"
#include "scheme/components/components.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSymbolChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

// Written as a number, not as a name such as "inf" or "nan".
bool IsNumberSymbol(const std::string& s) {
  if (s.empty() || !(IsDigit(s[0]) || s[0] == '.' || s[0] == '-' || s[0] == '+'))
    return false;
  double value = 0;
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// MATLAB reads a statement that starts with one of these as its own syntax, never as a name.
constexpr std::array<std::string_view, 20> MatlabKeywords = {
    "break",      "case",   "catch",    "classdef", "continue", "else",      "elseif",
    "end",        "for",    "function", "global",   "if",       "otherwise", "parfor",
    "persistent", "return", "spmd",     "switch",   "try",      "while"};

// Names MATLAB gives a value of its own: a model that assigns them hides that value from every
// later line that counts on it.
constexpr std::array<std::string_view, 13> MatlabConstants = {
    "pi", "NaN", "nan", "Inf", "inf", "eps", "i", "j", "NA", "true", "false", "realmax", "realmin"};

template <size_t N>
bool IsOneOf(const std::string& s, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), s) != words.end();
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

void Refuse(TSymbolError& error, std::string message) {
  error.Message = std::move(message);
  error.CriticalError = true;
}

} // namespace

bool HasError(const std::string& asymbol, const TTovalComponent* comp, TSymbolError& error) {
  error = {};
  if (asymbol.empty())
    error.Message = "Symbol may not be empty";
  if (!asymbol.empty() && IsDigit(asymbol[0]))
    error.Message = "The first character may not be a digit";
  if (IsNumberSymbol(asymbol))
    error.Message = "Symbol may not be a number";
  for (size_t i = 0; i < asymbol.size(); ++i) {
    if (IsSymbolChar(asymbol[i]))
      continue;
    // A character beyond ASCII is shown whole, not as its first byte.
    const size_t next = NextCharacterStart(asymbol, i);
    const std::string character = asymbol.substr(i, next - i);
    if (const char32_t cp = CodePointOf(character); cp == '\t' || IsInvisibleControl(cp)) {
      // Shown by its number, since it cannot be seen; the file could not keep it either.
      Refuse(error, "The control character " + CodePointName(cp) +
                        " is not allowed in a symbol; it cannot be stored in the model file");
      return true;
    }
    error.Message = "The character \"" + character + "\" is not allowed in a symbol";
    break;
  }
  if (asymbol == "t")
    Refuse(error, "The symbol \"t\" is not unique, t is reserved for time");
  else if (IsOneOf(asymbol, MatlabKeywords))
    Refuse(error,
           "The symbol \"" + asymbol + "\" is a MATLAB keyword, MATLAB cannot read it as a name");
  else if (IsOneOf(asymbol, MatlabConstants))
    Refuse(error, "The symbol \"" + asymbol + "\" is the name of a MATLAB constant");
  else if (comp && comp->TheModel()->IsFunctionName(asymbol))
    Refuse(error, "The symbol \"" + asymbol + "\" is the name of a function");
  else if (comp && !comp->TheModel()->IsUnique(asymbol, comp))
    Refuse(error, "The symbol \"" + asymbol + "\" is not unique");
  return !error.Message.empty();
}

bool TSchemeHost::SymbolHasError(const std::string& symbol, const TTovalComponent* comp,
                                 std::string& message, bool& critical) {
  TSymbolError error;
  if (!HasError(symbol, comp, error))
    return false;
  message = error.Message;
  critical = error.CriticalError;
  return true;
}

namespace {

bool Passes(const std::string& symbol, const TTovalComponent* comp) {
  TSymbolError error;
  return !HasError(symbol, comp, error);
}

} // namespace

std::string SymbolOnGivingUp(const std::string& typed, const TTovalComponent* comp) {
  if (comp && Passes(comp->Symbol(), comp))
    return comp->Symbol();
  std::string base;
  for (char c : typed)
    if (IsSymbolChar(c))
      base += c;
  if (base.empty() || IsDigit(base[0]))
    base.insert(0, "X");
  if (Passes(base, comp))
    return base;
  if (comp)
    return comp->TheModel()->UniqueSymbol(base);
  return base + "01";
}
