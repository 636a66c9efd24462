#pragma once
// The XMILE names of a model's variables: the symbol, or the display text the symbol was made
// from, unique as XMILE compares names (ignoring case, a blank the same as "_").
#include "exchange/xmile.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TTovalComponent;

class TXmileNames {
public:
  // Names the components in their order; a symbol XMILE reserves or one that clashes with a name
  // given before is renamed, with a note.
  TXmileNames(const std::vector<const TTovalComponent*>& variables, std::vector<TXmileNote>& notes);

  // The name as a variable's name attribute holds it; nothing for a symbol not named here.
  std::optional<std::string> Name(const std::string& symbol) const;
  // The name as equations, flow lists and connectors write it: blanks as "_", quoted when it holds
  // other characters than letters, digits and "_".
  std::optional<std::string> Identifier(const std::string& symbol) const;

private:
  std::unordered_map<std::string, std::string> FNames;
};

// A parameter read from XMILE keeps its name at the head of its description ("birth rate: what
// it is"), since its display text names its slider group; Name is blank when it does not.
struct TNamedDescription {
  std::string Name, Doc;
};
TNamedDescription NamedDescription(const TTovalComponent& c);

// How XMILE compares names: letters in lower case, blanks as "_".
std::string XmileNameKey(const std::string& name);
