// Unit texts as XMILE writes units: factors joined by "*", powers after "^", the factors with
// negative powers after one "/".
#include "exchange/xmile_write_units.h"

#include "units/unit_text.h"

#include <cstdlib>
#include <vector>

namespace {

std::string Factor(const TUnitTerm& term, int exponent) {
  std::string text = term.Prefix + term.Unit;
  if (exponent != 1)
    text += "^" + std::to_string(exponent);
  return text;
}

std::string Product(const std::vector<std::string>& factors) {
  std::string text;
  for (const std::string& f : factors)
    text += (text.empty() ? "" : "*") + f;
  return text;
}

} // namespace

std::optional<std::string> XmileUnit(std::string_view unitText) {
  if (TrimUnit(unitText).empty())
    return std::string();
  const auto terms = ParseUnitText(unitText);
  if (!terms)
    return std::nullopt;
  std::vector<std::string> above, below;
  for (const TUnitTerm& t : *terms) {
    // Zero powers, empty units and "1" add nothing to the written unit.
    if (t.Exponent == 0 || t.Unit.empty() || t.Unit == "1")
      continue;
    if (t.Exponent > 0)
      above.push_back(Factor(t, t.Exponent));
    else
      below.push_back(Factor(t, std::abs(t.Exponent)));
  }
  // A unit with only negative powers gets "1" above; two or more factors below are bracketed, as
  // in "ind/(km^2*yr)".
  std::string text = above.empty() ? "1" : Product(above);
  if (below.size() == 1)
    text += "/" + below[0];
  else if (below.size() > 1)
    text += "/(" + Product(below) + ")";
  return text;
}
