#pragma once
// What the evaluation routines share: operand access, the math errors, and the rule that a
// result which is not finite is an error unless a NaN operand caused it. Internal to the engine.
#include "expr/expr_error.h"
#include "expr/expr_word.h"

#include <cmath>
#include <limits>

namespace routine_support {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

[[noreturn]] inline void RaiseInvalidOp() {
  throw EParserException(MathError + "Invalid floating point operation");
}
[[noreturn]] inline void RaiseZeroDivide() {
  throw EParserException(MathError + "Floating point division by zero");
}
[[noreturn]] inline void RaiseOverflow() {
  throw EParserException(MathError + "Floating point overflow");
}
[[noreturn]] inline void RaiseIntZeroDivide() {
  throw EParserException(MathError + "Division by zero");
}

enum TInfKind { ikOverflow, ikZeroDivide };

// A NaN out of ordinary operands is an invalid operation; an infinity out of finite ones is an
// overflow or a pole. Called only when the result is not finite.
inline void CheckResult(double Res, double a, double b, TInfKind Kind) {
  if (std::isnan(Res)) {
    if (!std::isnan(a) && !std::isnan(b))
      RaiseInvalidOp();
    return;
  }
  if (!std::isfinite(a) || !std::isfinite(b))
    return;
  if (Kind == ikZeroDivide)
    RaiseZeroDivide();
  RaiseOverflow();
}

inline double A(PExpressionRec r) {
  return *r->Args[0];
}
inline double B(PExpressionRec r) {
  return *r->Args[1];
}

inline void Store(PExpressionRec r, double v, double a, double b, TInfKind Kind = ikOverflow) {
  if (!std::isfinite(v)) [[unlikely]]
    CheckResult(v, a, b, Kind);
  r->Res = v;
}

inline void StoreUnary(PExpressionRec r, double v, double a, TInfKind Kind = ikOverflow) {
  Store(r, v, a, 0.0, Kind);
}

// The value of an operand evaluated on demand: its records run first, when it has any.
inline double OperandOnDemand(PExpressionRec r, int AOperand) {
  for (TExpressionRec* rec = r->ArgList[AOperand]; rec; rec = rec->Next)
    rec->Oper(rec);
  return *r->Args[AOperand];
}

inline bool EitherNaN(double a, double b) {
  return std::isnan(a) || std::isnan(b);
}

inline double WithoutNegativeZero(double v) {
  return v == 0 ? 0.0 : v;
}

} // namespace routine_support
