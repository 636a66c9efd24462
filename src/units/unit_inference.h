#pragma once
// The unit of an expression from the units of the components it uses. Bare numbers adapt to
// what surrounds them; a parameter without a unit takes what its first telling use needs.
#include "units/unit_dimension.h"
#include "units/unit_expression.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

struct TUnitValue {
  enum TKind : unsigned char { uvUnknown, uvNumber, uvQuantity };
  TKind Kind = uvUnknown;
  double Number = std::numeric_limits<double>::quiet_NaN(); // uvNumber: its value if constant
  // uvQuantity: Q times the unit of the parameter Free (a component) to the power FreeExp.
  TQuantity Q;
  int Free = -1;
  TRational FreeExp{0, 1};

  static TUnitValue Known(const TQuantity& q) {
    TUnitValue v;
    v.Kind = uvQuantity;
    v.Q = q;
    return v;
  }
  static TUnitValue NumberOf(double value) {
    TUnitValue v;
    v.Kind = uvNumber;
    v.Number = value;
    return v;
  }
  static TUnitValue Unit(int parameter) {
    TUnitValue v;
    v.Kind = uvQuantity;
    v.Free = parameter;
    v.FreeExp = {1, 1};
    return v;
  }
  bool IsKnown() const { return Kind == uvQuantity && Free < 0; }
};

// What an expression does wrong, at the first place found.
enum TExprIssueKind : unsigned char {
  ikDifferent,     // the operands of Word need one unit but have A and B
  ikScale,         // ... have one dimension but A and B differ in scale
  ikArgument,      // Word needs a dimensionless argument but has A
  ikExponentUnit,  // the exponent of Word has the unit A
  ikExponentVaries // A raised to a power that is no constant whole or simple fraction
};

struct TExprIssue {
  TExprIssueKind Kind = ikDifferent;
  std::string Word;
  TQuantity A, B;
};

class TUnitInference {
public:
  // values: the unit of each component as its uses see it; a parameter without a unit stands
  // as TUnitValue::Unit of itself until a use tells it.
  TUnitInference(std::vector<TUnitValue>& values, std::optional<TQuantity> time)
      : FValues(values), FTime(std::move(time)) {}

  // The unit of the expression, or unknown with the issue that ends the inference.
  TUnitValue Evaluate(const TUnitExpression& e, std::optional<TExprIssue>& issue);
  // Whether the value can have the expected unit; a free parameter in it takes what fits.
  bool Fits(TUnitValue v, const TQuantity& expected);
  // The parameters whose unit a use told, in the order told.
  const std::vector<int>& Told() const { return FTold; }
  // Whether a bare number summed with a quantity that holds a parameter without a unit makes
  // that quantity dimensionless; a weaker hint than any other use.
  void SetNumbersTell(bool tell) { FNumbersTell = tell; }

private:
  TUnitValue Settled(TUnitValue v) const;
  bool Solve(const TUnitValue& v, const TQuantity& target);
  TUnitValue Same(TUnitValue a, TUnitValue b, const std::string& word,
                  std::optional<TExprIssue>& issue);
  TUnitValue Product(TUnitValue a, TUnitValue b, int sign);
  TUnitValue Raised(TUnitValue v, TRational e);
  TUnitValue Dimensionless(TUnitValue v, const std::string& word, std::optional<TExprIssue>& issue);
  TUnitValue PowerOf(TUnitValue base, TUnitValue exponent, const std::string& word,
                     std::optional<TExprIssue>& issue);
  TUnitValue Apply(const TUnitNode& node, const std::vector<TUnitValue>& done,
                   std::optional<TExprIssue>& issue);

  std::vector<TUnitValue>& FValues;
  std::optional<TQuantity> FTime;
  std::vector<int> FTold;
  bool FNumbersTell = false;
};
