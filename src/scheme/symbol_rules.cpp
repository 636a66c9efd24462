/*
 * Checks a typed symbol against the naming rules and picks a usable symbol when editing is given
 * up. HasError runs every check in turn, and each later failure overwrites the message, so the
 * last rule broken is the one reported. Only uniqueness failures count as critical.
 * SymbolOnGivingUp keeps the component's current symbol if it passes. Otherwise it uses the typed
 * text stripped of disallowed characters, then falls back to the model's UniqueSymbol.
 */
#include "scheme/symbol_rules.h"

#include "scheme/components.h"
#include "scheme/host.h"
#include "scheme/model.h"

#include <charconv>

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
  // std::from_chars rejects a leading '+', so it is skipped; "+3" then reads as 3 and is refused
  // as a number.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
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
    size_t n = 1;
    // A UTF-8 lead byte takes its continuation bytes along, so the two bytes of "é" give n = 2.
    while ((asymbol[i] & 0x80) && i + n < asymbol.size() && (asymbol[i + n] & 0xC0) == 0x80)
      ++n;
    error.Message = "The character \"" + asymbol.substr(i, n) + "\" is not allowed in a symbol";
    break;
  }
  if (asymbol == "t")
    error.Message = "The symbol \"t\" is not unique, t is reserved for time";
  else if (comp && !comp->TheModel()->IsUnique(asymbol, comp))
    error.Message = "The symbol \"" + asymbol + "\" is not unique";
  // Critical exactly when the message is one of the two uniqueness messages; neither of the other
  // messages contains "unique".
  error.CriticalError = error.Message.find("unique") != std::string::npos;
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
  // "9a" becomes "X9a", and text with no usable character becomes "X".
  if (base.empty() || IsDigit(base[0]))
    base.insert(0, "X");
  if (Passes(base, comp))
    return base;
  if (comp)
    return comp->TheModel()->UniqueSymbol(base);
  // Without a component there is no model to ask for a free name.
  return base + "01";
}
