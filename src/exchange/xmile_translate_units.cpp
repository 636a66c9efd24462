// XMILE unit expressions as unit texts: factors with whole powers, the negative ones after "/".
#include "exchange/xmile_translate_in.h"

#include <cctype>
#include <optional>
#include <utility>

namespace {

using TTerms = std::vector<std::pair<std::string, int>>;

// Reads a unit expression by recursive descent: a product is factors joined by "*" and "/", a
// factor is a name or a bracketed product, with an optional whole power. Factors are merged by
// name with their exponents added, and the sign argument carries the effect of a "/" into a
// bracketed product.
class TUnitReader {
public:
  explicit TUnitReader(std::string_view s) : S(s) {}

  std::optional<TTerms> Whole() {
    TTerms terms;
    if (!Product(terms, 1))
      return std::nullopt;
    Blanks();
    if (P != S.size())
      return std::nullopt;
    return terms;
  }

private:
  void Blanks() {
    while (P < S.size() && std::isspace(static_cast<unsigned char>(S[P])))
      ++P;
  }
  bool Product(TTerms& terms, int sign) {
    if (!Factor(terms, sign))
      return false;
    for (;;) {
      Blanks();
      if (P >= S.size() || (S[P] != '*' && S[P] != '/'))
        return true;
      // A "/" flips the sign of the next factor only: "a/b*c" gives a^1, b^-1 and c^1.
      const int s = S[P++] == '/' ? -sign : sign;
      if (!Factor(terms, s))
        return false;
    }
  }
  bool Factor(TTerms& terms, int sign) {
    Blanks();
    TTerms inner;
    // The bracketed product is read with sign 1 into inner, then scaled by the power and the outer
    // sign: "m/(s*kg)" gives s^-1 and kg^-1.
    if (P < S.size() && S[P] == '(') {
      ++P;
      if (!Product(inner, 1))
        return false;
      Blanks();
      if (P >= S.size() || S[P] != ')')
        return false;
      ++P;
    } else {
      std::string name;
      // Names may hold blanks, so "cubic meter" is one factor; bytes from 0x80 up are taken as
      // part of a name, which lets UTF-8 letters through.
      while (P < S.size() &&
             (std::isalnum(static_cast<unsigned char>(S[P])) || S[P] == '_' || S[P] == '$' ||
              S[P] == '%' || S[P] == ' ' || static_cast<unsigned char>(S[P]) >= 0x80))
        name += S[P++];
      while (!name.empty() && name.back() == ' ')
        name.pop_back();
      if (name.empty())
        return false;
      std::string joined;
      // The first character is never a blank, since Blanks ran before; a run of blanks, or a blank
      // after "_", adds a single "_".
      for (char c : name)
        if (c != ' ')
          joined += c;
        else if (joined.back() != '_')
          joined += '_';
      name = joined;
      // "1" adds no term, so "1/s" gives only s^-1.
      if (name != "1")
        inner.push_back({name, 1});
    }
    int power = 1;
    Blanks();
    if (P < S.size() && S[P] == '^') {
      ++P;
      Blanks();
      int s = 1;
      if (P < S.size() && (S[P] == '-' || S[P] == '+'))
        s = S[P++] == '-' ? -1 : 1;
      if (P >= S.size() || !std::isdigit(static_cast<unsigned char>(S[P])))
        return false;
      power = 0;
      // Reading stops once the power reaches 1000; the digits left unread are neither "*" nor "/",
      // so Whole then rejects the text.
      while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P])) && power < 1000)
        power = power * 10 + (S[P++] - '0');
      power *= s;
    }
    // Exponents that cancel stay as entries with power 0: "m/m" keeps m^0, which XmileUnitText
    // then leaves out.
    for (auto& [unit, exponent] : inner) {
      auto it = terms.begin();
      while (it != terms.end() && it->first != unit)
        ++it;
      if (it == terms.end())
        terms.push_back({unit, exponent * power * sign});
      else
        it->second += exponent * power * sign;
    }
    return true;
  }

  std::string_view S;
  size_t P = 0;
};

bool Dimensionless(std::string_view u) {
  std::string l;
  for (char c : u)
    l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Compared in lower case, so "Dmnl" and "DIMENSIONLESS" both count.
  return l.empty() || l == "dmnl" || l == "dimensionless" || l == "unitless" || l == "1" ||
         l == "fraction";
}

} // namespace

std::string XmileUnitText(std::string_view units) {
  std::string trimmed;
  for (char c : units)
    trimmed += c == ',' || c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  while (!trimmed.empty() && trimmed.back() == ' ')
    trimmed.pop_back();
  while (!trimmed.empty() && trimmed.front() == ' ')
    trimmed.erase(0, 1);
  if (Dimensionless(trimmed))
    return "";
  const std::optional<TTerms> terms = TUnitReader(trimmed).Whole();
  if (!terms)
    return trimmed;
  std::string up, down;
  for (const auto& [unit, exponent] : *terms) {
    // Positive powers are joined by blanks with the power appended, negative ones each follow
    // their own "/": "kg/m^3" gives "kg/m3", "m^2/s" gives "m2/s".
    if (exponent > 0)
      up += (up.empty() ? "" : " ") + unit + (exponent > 1 ? std::to_string(exponent) : "");
    else if (exponent < 0)
      down += "/" + unit + (exponent < -1 ? std::to_string(-exponent) : "");
  }
  // Every exponent zero means a dimensionless unit.
  if (up.empty() && down.empty())
    return "";
  return (up.empty() ? "1" : up) + down;
}
