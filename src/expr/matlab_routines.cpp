#include "expr/matlab_routines.h"

#include "expr/routine_support.h"

#include <cmath>
#include <limits>

using namespace routine_support;

namespace {

// MATLAB refuses to read NaN as true or false.
bool Truth(double v) {
  if (std::isnan(v))
    throw EParserException(MathError + "NaN cannot be converted to a logical value");
  return v != 0;
}

inline void StoreTruth(PExpressionRec r, bool v) {
  r->Res = v ? 1 : 0;
}

// The quotient x/y taken as a whole number, except that for a divisor that is not whole a
// quotient within round-off of a whole number is that number: mod(0.3, 0.1) is 0, not 0.1.
bool QuotientIsWhole(double q, double y) {
  if (std::trunc(y) == y)
    return false;
  const double whole = std::round(q);
  return std::fabs(q - whole) < std::numeric_limits<double>::epsilon() * std::fabs(whole);
}

// x - n*y with n the quotient rounded down (mod) or toward zero (rem), carrying the sign of the
// divisor (mod) or of the dividend (rem); 0 carries none.
double Remainder(double x, double y, bool floored) {
  const double q = x / y;
  const double n = floored ? std::floor(q) : std::trunc(q);
  const double r = QuotientIsWhole(q, y) ? 0.0 : x - n * y;
  return WithoutNegativeZero(x == y ? r : std::copysign(r, floored ? y : x));
}

} // namespace

// A negative base with a fractional exponent has a complex value, which the dialect cannot hold.
void FuncMatlabPower(PExpressionRec Rec) {
  const double a = A(Rec), b = B(Rec);
  Store(Rec, std::pow(a, b), a, b, a == 0 ? ikZeroDivide : ikOverflow);
}

void FuncMatlabGreater(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) > B(Rec));
}
void FuncMatlabLess(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) < B(Rec));
}
void FuncMatlabGreaterEqual(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) >= B(Rec));
}
void FuncMatlabLessEqual(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) <= B(Rec));
}
void FuncMatlabEqual(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) == B(Rec));
}
void FuncMatlabNotEqual(PExpressionRec Rec) {
  StoreTruth(Rec, A(Rec) != B(Rec));
}

// Element-wise: both operands are read, so a NaN on either side is refused.
void FuncMatlabAnd(PExpressionRec Rec) {
  const bool a = Truth(A(Rec)), b = Truth(B(Rec));
  StoreTruth(Rec, a && b);
}
void FuncMatlabOr(PExpressionRec Rec) {
  const bool a = Truth(A(Rec)), b = Truth(B(Rec));
  StoreTruth(Rec, a || b);
}

void FuncMatlabAndThen(PExpressionRec Rec) {
  StoreTruth(Rec, Truth(A(Rec)) && Truth(OperandOnDemand(Rec, 1)));
}
void FuncMatlabOrElse(PExpressionRec Rec) {
  StoreTruth(Rec, Truth(A(Rec)) || Truth(OperandOnDemand(Rec, 1)));
}

void FuncMatlabNot(PExpressionRec Rec) {
  StoreTruth(Rec, !Truth(A(Rec)));
}

void FuncMatlabIf(PExpressionRec Rec) {
  Rec->Res = OperandOnDemand(Rec, Truth(A(Rec)) ? 1 : 2);
}

// Ties away from zero; a whole result has no sign of zero.
void FuncMatlabRound(PExpressionRec Rec) {
  Rec->Res = WithoutNegativeZero(std::round(A(Rec)));
}

void FuncMatlabMax(PExpressionRec Rec) {
  Rec->Res = std::fmax(A(Rec), B(Rec));
}
void FuncMatlabMin(PExpressionRec Rec) {
  Rec->Res = std::fmin(A(Rec), B(Rec));
}

// The product of 1 to n, as MATLAB forms it; beyond 170 it overflows.
void FuncMatlabFactorial(PExpressionRec Rec) {
  const double a = A(Rec);
  if (!(a >= 0 && std::trunc(a) == a))
    throw EParserException(MathError + "factorial needs a whole number of 0 or more");
  if (a > 170)
    RaiseOverflow();
  double product = 1;
  for (int i = 2; i <= static_cast<int>(a); ++i)
    product *= i;
  Rec->Res = product;
}

void FuncMatlabDiv(PExpressionRec Rec) {
  const double a = A(Rec), b = B(Rec);
  if (EitherNaN(a, b)) {
    Rec->Res = NaN;
    return;
  }
  if (b == 0)
    RaiseIntZeroDivide();
  const double q = a / b;
  Store(Rec, q, a, b);
  Rec->Res = WithoutNegativeZero(std::trunc(q));
}

// mod(x, 0) is x; the result takes the divisor's sign.
void FuncMatlabMod(PExpressionRec Rec) {
  const double x = A(Rec), y = B(Rec);
  if (EitherNaN(x, y)) {
    Rec->Res = NaN;
    return;
  }
  const double r = y == 0 ? x : Remainder(x, y, true);
  Store(Rec, r, x, y);
}

// rem(x, 0) is NaN; the result takes the dividend's sign.
void FuncMatlabRem(PExpressionRec Rec) {
  const double x = A(Rec), y = B(Rec);
  if (EitherNaN(x, y) || y == 0) {
    Rec->Res = NaN;
    return;
  }
  Store(Rec, Remainder(x, y, false), x, y);
}
