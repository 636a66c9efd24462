#pragma once
// Quantities as the unit check reckons with them: rational exponents of the seven base units and
// of units of the modeller's own ("ind", "EUR"), and a scale factor relative to the base units.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fraction in lowest terms with a positive denominator; sqrt(m2) is m, sqrt(m) is m^(1/2).
struct TRational {
  int64_t Num = 0;
  int64_t Den = 1;
  bool operator==(const TRational&) const = default;
  bool IsZero() const { return Num == 0; }
  bool IsWhole() const { return Den == 1; }
  double Value() const { return static_cast<double>(Num) / static_cast<double>(Den); }
};

// The sum, product and quotient; nothing when the terms grow beyond what a unit can mean.
std::optional<TRational> Add(TRational a, TRational b);
std::optional<TRational> Multiply(TRational a, TRational b);
std::optional<TRational> Divide(TRational a, TRational b);
// The fraction of a power written as a number: 2, -1, 0.5, 1/3 (to 1e-9); none for others.
std::optional<TRational> SimpleFraction(double value);

// m, kg, s, A, K, mol, cd.
inline constexpr int BaseUnitCount = 7;
const std::array<const char*, BaseUnitCount>& BaseUnitSymbols();

struct TDimension {
  std::array<TRational, BaseUnitCount> Base{};
  // The modeller's own units, sorted by name, none with a zero exponent.
  std::vector<std::pair<std::string, TRational>> Own;
  bool operator==(const TDimension&) const = default;
  bool IsNone() const;
};

struct TQuantity {
  TDimension Dim;
  double Scale = 1; // of one such unit in base units: 1000 for km, 86400 for d
};

TQuantity BaseQuantity(int base, double scale = 1);
TQuantity OwnQuantity(const std::string& name);
// The product of a and b to the power e (e -1: the quotient); nothing on overflow.
std::optional<TQuantity> Combine(const TQuantity& a, const TQuantity& b, TRational e);
std::optional<TQuantity> Power(const TQuantity& a, TRational e);
bool SameScale(double a, double b);
