#pragma once
// Equations of the MATLAB dialect written in XMILE's expression language.
#include <functional>
#include <optional>
#include <string>

// How a name of the model is written in an XMILE equation; nothing for a name the model does not
// hold.
using TXmileNameOf = std::function<std::optional<std::string>(const std::string& symbol)>;

struct TXmileEquation {
  std::string Text;    // the XMILE equation; the dialect's own text when Problem is set
  std::string Problem; // why XMILE cannot say the equation; empty when it can
};

TXmileEquation TranslateToXmile(const std::string& expression, const TXmileNameOf& nameOf);

// A number as XMILE reads it, in the fewest digits that give the same value back.
std::string XmileNumber(double value);
