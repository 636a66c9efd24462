/*
 * Evaluation routines for compiled expression records: each reads its operands through the
 * record's Args and writes Res. Arithmetic and transcendental results go through Store, which
 * turns a non-finite result into an overflow, division-by-zero or invalid-operation error unless a
 * NaN or infinite operand explains it. Logical and integer routines round operands with
 * RoundToInt64 and pass NaN through. Every comparison gives 1 for a NaN operand, and the
 * equality-type ones allow a difference of Epsilon. rand and randn share one per-thread generator;
 * the Str functions compare texts as std::string does.
 */
#include "expr/routines.h"

#include "expr/routine_support.h"

#include <cmath>
#include <limits>
#include <random>

using namespace routine_support;

namespace {

// Tolerance for the equality-type comparisons, applied in long double; it matters only near zero,
// where 0 and 1e-31 compare equal.
constexpr long double Epsilon = 1e-30L;

// a to the power n by repeated squaring, in extended precision.
double IntPower(double a, long long n) {
  // The magnitude is taken in unsigned arithmetic, so n = LLONG_MIN gives 2^63 without signed
  // overflow.
  unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
  long double result = 1;
  long double base = a;
  while (m) {
    if (m & 1)
      result *= base;
    m >>= 1;
    // The last squaring is skipped, since its result would never be used.
    if (m)
      base *= base;
  }
  if (n >= 0)
    return static_cast<double>(result);
  // Example: a = 2, n = -3 makes result 2, then 8, and 1/8 = 0.125 is returned. For a = 0 the
  // reciprocal is infinite, which the caller reports as division by zero.
  return static_cast<double>(1.0L / result);
}

// Repeated squaring up to here; pow takes larger whole exponents at their full size, without
// the rounding that ever more squarings would pile up.
constexpr double MaxSquaringExponent = 2147483647.0;

// a to the whole power n, whatever its size.
void StoreWholePower(PExpressionRec r, double a, double n) {
  // n is whole at both call sites, so within the bound the cast to long long is exact.
  const double v =
      std::fabs(n) <= MaxSquaringExponent ? IntPower(a, static_cast<long long>(n)) : std::pow(a, n);
  // Example: 0 to the power -2 is infinite from finite operands, so Store raises division by zero
  // rather than overflow.
  Store(r, v, a, n, a == 0 && n < 0 ? ikZeroDivide : ikOverflow);
}

std::mt19937_64& Generator() {
  // Each thread seeds its own generator once from random_device, so threads share no generator
  // state.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

} // namespace

long long RoundToInt64(double AValue) {
  // nearbyint follows the current rounding mode; under the default one halves go to the even
  // neighbour, so 2.5 gives 2.
  double r = std::nearbyint(AValue);
  // The negated range test fails for NaN too; 2^63 itself is excluded because it does not fit a
  // long long.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    RaiseInvalidOp();
  return static_cast<long long>(r);
}

void ReadValue(PExpressionRec Rec) {
  Rec->Res = *Rec->Args[0];
}

void FuncNegate(PExpressionRec Rec) {
  Rec->Res = -A(Rec);
}
void FuncIdentity(PExpressionRec Rec) {
  Rec->Res = A(Rec);
}

void FuncAdd(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  Store(Rec, a + b, a, b);
}

void FuncSubtract(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  Store(Rec, a - b, a, b);
}

void FuncMultiply(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  Store(Rec, a * b, a, b);
}

void FuncDivide(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // Example: 1/0 is infinite and reported as division by zero; 0/0 is NaN from ordinary operands
  // and reported as an invalid operation.
  Store(Rec, a / b, a, b, b == 0 ? ikZeroDivide : ikOverflow);
}

void FuncPower(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (std::isnan(a) || std::isnan(b)) {
    Rec->Res = NaN;
    return;
  }
  // Whole exponents go through repeated squaring, which also gives a negative base a real result:
  // (-2)^3 = -8.
  if (std::trunc(b) == b && std::fabs(b) <= MaxSquaringExponent) {
    StoreWholePower(Rec, a, b);
    return;
  }
  if (a == 0) {
    Rec->Res = 0;
    return;
  }
  // A negative base with a fractional exponent has no real result.
  if (a < 0)
    RaiseInvalidOp();
  // Example: 2^0.5 = exp(0.5 * ln 2), about 1.4142.
  Store(Rec, std::exp(b * std::log(a)), a, b);
}

void FuncIntPower(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (std::isnan(a) || std::isnan(b)) {
    Rec->Res = NaN;
    return;
  }
  // The exponent is rounded first: 2 to the 2.6 becomes 2^3 = 8.
  StoreWholePower(Rec, a, std::nearbyint(b));
}

void FuncGreater(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // The quiet comparison is false for NaN, and EitherNaN then makes the result 1.
  Rec->Res = (std::isgreater(a, b) || EitherNaN(a, b)) ? 1 : 0;
}

void FuncLess(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  Rec->Res = (std::isless(a, b) || EitherNaN(a, b)) ? 1 : 0;
}

void FuncGreaterEqual(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // 1 unless b exceeds a by more than Epsilon; a NaN operand makes the comparison false and so
  // gives 1.
  Rec->Res = (static_cast<long double>(b) > a + Epsilon) ? 0 : 1;
}

void FuncLessEqual(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  Rec->Res = (static_cast<long double>(a) > b + Epsilon) ? 0 : 1;
}

void FuncEqual(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // Example: 1e-31 and 0 differ by less than Epsilon and count as equal.
  Rec->Res =
      (a == b || EitherNaN(a, b) || std::fabs(static_cast<long double>(a) - b) < Epsilon) ? 1 : 0;
}

void FuncNotEqual(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // A NaN operand gives 1 here as in FuncEqual, so both tests hold at once.
  Rec->Res =
      (EitherNaN(a, b) || (a != b && std::fabs(static_cast<long double>(a) - b) > Epsilon)) ? 1 : 0;
}

void FuncOr(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (EitherNaN(a, b)) {
    Rec->Res = NaN;
    return;
  }
  // Bitwise on the rounded integers: 3 or 4 gives 7, and 2.6 or 1 gives 3|1 = 3.
  Rec->Res = static_cast<double>(RoundToInt64(a) | RoundToInt64(b));
}

void FuncAnd(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (EitherNaN(a, b)) {
    Rec->Res = NaN;
    return;
  }
  Rec->Res = static_cast<double>(RoundToInt64(a) & RoundToInt64(b));
}

void FuncNot(PExpressionRec Rec) {
  double a = A(Rec);
  if (std::isnan(a)) {
    Rec->Res = NaN;
    return;
  }
  // Only the low byte is kept and its lowest bit flipped: 0 gives 1, 1 gives 0, 2 gives 3 and 256
  // gives 1.
  Rec->Res = static_cast<double>((RoundToInt64(a) & 0xFF) ^ 1);
}

void FuncIf(PExpressionRec Rec) {
  double a = A(Rec);
  if (std::isnan(a)) {
    Rec->Res = NaN;
    return;
  }
  // Truth is the low byte of the rounded condition, so 256 selects the third argument, as 0 does.
  Rec->Res = (RoundToInt64(a) & 0xFF) ? *Rec->Args[1] : *Rec->Args[2];
}

void FuncDiv(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (EitherNaN(a, b)) {
    Rec->Res = NaN;
    return;
  }
  long long n = RoundToInt64(a), d = RoundToInt64(b);
  if (d == 0)
    RaiseIntZeroDivide();
  // LLONG_MIN / -1 has no long long result.
  if (d == -1 && n == std::numeric_limits<long long>::min())
    RaiseOverflow();
  // Integer division truncates toward zero: 7 div -2 gives -3.
  Rec->Res = static_cast<double>(n / d);
}

void FuncMod(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  if (EitherNaN(a, b)) {
    Rec->Res = NaN;
    return;
  }
  long long n = RoundToInt64(a), d = RoundToInt64(b);
  if (d == 0)
    RaiseIntZeroDivide();
  // The remainder takes the dividend's sign, so -7 mod 3 gives -1; a divisor of -1 returns 0
  // directly, which keeps LLONG_MIN % -1 from overflowing.
  Rec->Res = d == -1 ? 0.0 : static_cast<double>(n % d);
}

void FuncMax(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // With a NaN operand the result is b: max(NaN, 1) gives 1, and max(1, NaN) gives NaN.
  Rec->Res = (std::isgreater(b, a) || EitherNaN(a, b)) ? b : a;
}

void FuncMin(PExpressionRec Rec) {
  double a = A(Rec), b = B(Rec);
  // A NaN operand makes the test false and yields b, as in FuncMax; on a tie a is kept.
  Rec->Res = std::isgreaterequal(b, a) ? a : b;
}

void FuncIsNaN(PExpressionRec Rec) {
  Rec->Res = std::isnan(A(Rec)) ? 1 : 0;
}

void FuncFactorial(PExpressionRec Rec) {
  double a = A(Rec);
  if (std::isnan(a)) {
    Rec->Res = NaN;
    return;
  }
  long long n = RoundToInt64(a);
  // 171! no longer fits a double; stopping here also bounds the loop
  if (n > 170)
    RaiseOverflow();
  long double product = 1;
  // The product is kept in long double; 0 and 1 leave it at 1, and 5 gives 120.
  for (long long i = n; i > 1; --i)
    product *= i;
  Rec->Res = static_cast<double>(product);
}

// Values beyond the integer range are already whole, so they are kept rather than refused. An
// integer has no sign of zero: round(-0.4) is 0, not -0.
void FuncRound(PExpressionRec Rec) {
  // Under the default rounding mode ties go to even: round(2.5) is 2 and round(3.5) is 4.
  Rec->Res = WithoutNegativeZero(std::nearbyint(A(Rec)));
}
void FuncFix(PExpressionRec Rec) {
  Rec->Res = WithoutNegativeZero(std::trunc(A(Rec)));
}
void FuncFloor(PExpressionRec Rec) {
  Rec->Res = WithoutNegativeZero(std::floor(A(Rec)));
}
void FuncCeil(PExpressionRec Rec) {
  Rec->Res = WithoutNegativeZero(std::ceil(A(Rec)));
}

void FuncSign(PExpressionRec Rec) {
  double a = A(Rec);
  if (std::isnan(a)) {
    Rec->Res = NaN;
    return;
  }
  Rec->Res = a > 0 ? 1 : (a < 0 ? -1 : 0);
}

void FuncRand(PExpressionRec Rec) {
  // The top 53 bits scaled by 2^-53 give a double in [0, 1) on a grid 2^-53 apart; 1 itself is
  // never returned.
  Rec->Res = static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

void FuncRandn(PExpressionRec Rec) {
  // The distribution is per thread as well, since it may hold a spare value between calls.
  thread_local std::normal_distribution<double> normal(0.0, 1.0);
  Rec->Res = normal(Generator());
}

void FuncExp(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::exp(a), a);
}

void FuncLn(PExpressionRec Rec) {
  double a = A(Rec);
  // ln 0 is minus infinity from a finite operand, reported as division by zero; a negative operand
  // gives NaN, an invalid operation.
  StoreUnary(Rec, std::log(a), a, ikZeroDivide);
}

void FuncLog10(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::log10(a), a, ikZeroDivide);
}

void FuncLog2(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::log2(a), a, ikZeroDivide);
}

void FuncSqrt(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::sqrt(a), a);
}

void FuncAbs(PExpressionRec Rec) {
  // For a finite operand fabs, atan, atan2, tanh and asinh give finite results, and Store ignores
  // non-finite operands, so these routines store directly without the check.
  Rec->Res = std::fabs(A(Rec));
}

void FuncSin(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::sin(a), a);
}

void FuncCos(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::cos(a), a);
}

void FuncTan(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::tan(a), a);
}

void FuncArcSin(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::asin(a), a);
}

void FuncArcCos(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::acos(a), a);
}

void FuncArcTan(PExpressionRec Rec) {
  Rec->Res = std::atan(A(Rec));
}

void FuncArcTan2(PExpressionRec Rec) {
  Rec->Res = std::atan2(A(Rec), B(Rec));
}

void FuncSinh(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::sinh(a), a);
}

void FuncCosh(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::cosh(a), a);
}

void FuncTanh(PExpressionRec Rec) {
  Rec->Res = std::tanh(A(Rec));
}

void FuncArcSinh(PExpressionRec Rec) {
  Rec->Res = std::asinh(A(Rec));
}

void FuncArcCosh(PExpressionRec Rec) {
  double a = A(Rec);
  StoreUnary(Rec, std::acosh(a), a);
}

void FuncArcTanh(PExpressionRec Rec) {
  double a = A(Rec);
  // atanh(1) and atanh(-1) are infinite and reported as division by zero; beyond them the NaN is
  // an invalid operation.
  StoreUnary(Rec, std::atanh(a), a, ikZeroDivide);
}

void FuncStringFunction(PExpressionRec Rec) {
  // The record's word must be a TSimpleStringFunction; the cast is not checked.
  Rec->Res = static_cast<const TSimpleStringFunction*>(Rec->ExprWord)->Evaluate();
}

void FuncNotEvaluable(PExpressionRec Rec) {
  // Installed by ReplaceInChains for a word without a double routine, so the error comes only when
  // the record runs.
  throw EParserException(MathError + "\"" + Rec->ExprWord->Name() + "\" cannot be evaluated");
}

void FuncStringAsNumber(PExpressionRec Rec) {
  // Installed by ReplaceInChains when a number became a string and the read would go through a
  // null argument.
  throw EParserException(MathError + "string " + Rec->ExprWord->Name() + " used as a number");
}

double StrEqual(const std::string& s1, const std::string& s2) {
  // Texts compare as std::string does, character by character and case-sensitively, so "B" sorts
  // before "a".
  return s1 == s2 ? 1 : 0;
}
double StrGreater(const std::string& s1, const std::string& s2) {
  return s1 > s2 ? 1 : 0;
}
double StrLess(const std::string& s1, const std::string& s2) {
  return s1 < s2 ? 1 : 0;
}
double StrGreaterEqual(const std::string& s1, const std::string& s2) {
  return s1 >= s2 ? 1 : 0;
}
double StrLessEqual(const std::string& s1, const std::string& s2) {
  return s1 <= s2 ? 1 : 0;
}
double StrNotEqual(const std::string& s1, const std::string& s2) {
  return s1 != s2 ? 1 : 0;
}

// Pieces of s2 between commas are compared untrimmed.
double StrIn(const std::string& s1, const std::string& s2) {
  std::string::size_type start = 0;
  while (true) {
    // Example: "b" is found in "a,b" but not in "a, b"; an empty s1 matches an empty piece, such
    // as the one after the final comma of "a,".
    auto comma = s2.find(',', start);
    if (s2.compare(start, comma == std::string::npos ? std::string::npos : comma - start, s1) == 0)
      return 1;
    if (comma == std::string::npos)
      return 0;
    start = comma + 1;
  }
}
