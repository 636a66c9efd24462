#pragma once
// XMILE equations in the MATLAB dialect: operators, builtins, graphical functions and the
// builtins that stand for stocks of their own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A graphical function: points with rising x; outside them the end values hold.
struct TXmileGraph {
  std::vector<double> Xs;
  std::vector<double> Ys;
};

struct TXmileTranslateContext {
  // The symbol of a model name (as NormalXmileName gives it); empty for an unknown name.
  std::function<std::string(const std::string& name)> Symbol;
  // The graphical function of a name, or null.
  std::function<const TXmileGraph*(const std::string& name)> Graph;
  // A builtin with a state of its own (SMTH1, DELAY3, INIT...), its arguments translated; the
  // expression standing for it, or empty when it cannot be built (Problem then says why).
  std::function<std::string(const std::string& function, const std::vector<std::string>& args,
                            std::string& problem)>
      Stateful;
  double Start = 0;
  double Stop = 0;
  double Dt = 1;
};

struct TXmileTranslation {
  std::string Text;    // the dialect's expression; empty when Problem is set
  std::string Problem; // why the equation could not be translated
};

TXmileTranslation TranslateXmileEquation(std::string_view equation, TXmileTranslateContext& ctx);

// A name as XMILE compares names: blanks and underscores alike, letters in any case, quotes off.
std::string NormalXmileName(std::string_view name);

// The clamped linear look-up of x in the graph, as an expression of x.
std::string GraphExpression(const TXmileGraph& graph, const std::string& x);

// A number as the shortest text that reads back to it.
std::string XmileNumberText(double value);

// An XMILE unit ("people/day", "kg*m/s^2", "1/Months") as a unit text ("people/day",
// "kg m/s2", "1/Months"); dimensionless units give an empty text. A unit that cannot be read
// stays as written, without commas.
std::string XmileUnitText(std::string_view units);

// The text with each name (not a number, not a function being called) replaced by what
// replace gives for it.
std::string ReplaceNames(const std::string& expression,
                         const std::function<std::string(const std::string& name)>& replace);
