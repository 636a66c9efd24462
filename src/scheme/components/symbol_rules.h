#pragma once
// The rules a component's symbol must follow, as the symbol error dialog applies them.
#include <string>

class TTovalComponent;

struct TSymbolError {
  std::string Message;
  // A critical problem cannot be ignored: the symbol is not unique.
  bool CriticalError = false;
};

// True when the symbol breaks a rule; the message is that of the last rule broken. Uniqueness is
// judged in the component's model, so without a component only the other rules apply.
bool HasError(const std::string& asymbol, const TTovalComponent* comp, TSymbolError& error);

// What giving up a change leaves: the component's symbol when it passes the rules, otherwise the
// typed text's allowed characters (led by "X" where a digit or nothing would lead), numbered
// until unique. Never a symbol that breaks a rule.
std::string SymbolOnGivingUp(const std::string& typed, const TTovalComponent* comp);
