// Arithmetic of exponents and quantities.
#include "units/unit_dimension.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Exponents beyond this mean nothing a modeller writes; they end the inference of that term.
constexpr int64_t Limit = 1'000'000;

// Moves the sign to the numerator and divides by the gcd. A zero denominator or a term beyond
// Limit gives nothing. Example: (4, -6) becomes -4/6, then -2/3.
std::optional<TRational> Reduced(int64_t num, int64_t den) {
  if (den == 0)
    return std::nullopt;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const int64_t g = std::gcd(num, den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
  // The denominator is positive by now, so only its upper bound needs a test.
  if (num > Limit || num < -Limit || den > Limit)
    return std::nullopt;
  return TRational{num, den};
}

} // namespace

std::optional<TRational> Add(TRational a, TRational b) {
  // Cross-multiplies, e.g. 1/2 + 1/3 gives 5/6.
  return Reduced(a.Num * b.Den + b.Num * a.Den, a.Den * b.Den);
}

std::optional<TRational> Multiply(TRational a, TRational b) {
  return Reduced(a.Num * b.Num, a.Den * b.Den);
}

std::optional<TRational> Divide(TRational a, TRational b) {
  return Reduced(a.Num * b.Den, a.Den * b.Num);
}

// Tries denominators 1 to 12 and takes the first whose rounded numerator reproduces the value.
// Example: 0.5 fails with 1 (round gives 1), then gives 1/2; 0.3333333333 gives 1/3.
std::optional<TRational> SimpleFraction(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1000)
    return std::nullopt;
  for (int64_t den = 1; den <= 12; ++den) {
    const double num = std::round(value * static_cast<double>(den));
    if (std::fabs(num / static_cast<double>(den) - value) < 1e-9)
      return Reduced(static_cast<int64_t>(num), den);
  }
  return std::nullopt;
}

const std::array<const char*, BaseUnitCount>& BaseUnitSymbols() {
  static const std::array<const char*, BaseUnitCount> symbols = {"m", "kg",  "s", "A",
                                                                 "K", "mol", "cd"};
  return symbols;
}

bool TDimension::IsNone() const {
  return Own.empty() &&
         std::all_of(Base.begin(), Base.end(), [](const TRational& r) { return r.IsZero(); });
}

TQuantity BaseQuantity(int base, double scale) {
  TQuantity q;
  // base must be an index below BaseUnitCount, in the order of BaseUnitSymbols.
  q.Dim.Base[static_cast<size_t>(base)] = {1, 1};
  q.Scale = scale;
  return q;
}

TQuantity OwnQuantity(const std::string& name) {
  TQuantity q;
  q.Dim.Own.emplace_back(name, TRational{1, 1});
  return q;
}

// The exponents of b are multiplied by e and added to those of a. The two sorted own-unit lists
// are merged so the result stays sorted, and zero exponents are dropped.
std::optional<TQuantity> Combine(const TQuantity& a, const TQuantity& b, TRational e) {
  TQuantity r;
  for (size_t i = 0; i < BaseUnitCount; ++i) {
    const std::optional<TRational> part = Multiply(b.Dim.Base[i], e);
    const std::optional<TRational> sum = part ? Add(a.Dim.Base[i], *part) : std::nullopt;
    if (!sum)
      return std::nullopt;
    r.Dim.Base[i] = *sum;
  }
  // Both lists are sorted: merge them.
  auto ia = a.Dim.Own.begin(), ib = b.Dim.Own.begin();
  while (ia != a.Dim.Own.end() || ib != b.Dim.Own.end()) {
    std::optional<TRational> exponent;
    const std::string* name;
    // Takes a's name when b is used up or a's name sorts first; a's exponent is kept unchanged.
    if (ib == b.Dim.Own.end() || (ia != a.Dim.Own.end() && ia->first < ib->first)) {
      name = &ia->first;
      exponent = (ia++)->second;
    } else if (ia == a.Dim.Own.end() || ib->first < ia->first) {
      name = &ib->first;
      exponent = Multiply((ib++)->second, e);
    } else {
      name = &ia->first;
      const std::optional<TRational> part = Multiply(ib->second, e);
      exponent = part ? Add(ia->second, *part) : std::nullopt;
      ++ia;
      ++ib;
    }
    if (!exponent)
      return std::nullopt;
    if (!exponent->IsZero())
      r.Dim.Own.emplace_back(*name, *exponent);
  }
  // Example: m divided by km gives scale 1 * 1000^-1 = 0.001.
  r.Scale = a.Scale * std::pow(b.Scale, e.Value());
  return r;
}

std::optional<TQuantity> Power(const TQuantity& a, TRational e) {
  return Combine(TQuantity{}, a, e);
}

// A non-finite or non-positive scale is taken to agree; otherwise scales agree within a relative
// 1e-6.
bool SameScale(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b) || a <= 0 || b <= 0)
    return true;
  return std::fabs(a - b) <= 1e-6 * std::max(a, b);
}
