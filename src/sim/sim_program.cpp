// Laying out the plan's program: op codes per record and the fusing of products.
#include "sim/sim_program.h"

#include "expr/routines.h"

namespace {

// The fused code of a product followed by an outer record that reads it, or soCall when the pair
// does not fuse.
TSimOpCode FusedCode(TSimOpCode outer, bool productLeft) {
  switch (outer) {
  case soAdd:
    return soMulAdd;
  case soSubtract:
    return productLeft ? soMulSubtract : soSubtractMul;
  case soMultiply:
    return soMulMul;
  default:
    return soCall;
  }
}

TSimOpCode CodeOf(const TExpressionRec& rec) {
  struct TKnown {
    TDoubleFunc Oper;
    TSimOpCode Code;
    int NArgs;
  };
  static const TKnown Known[] = {{ReadValue, soRead, 1},        {FuncIdentity, soRead, 1},
                                 {FuncNegate, soNegate, 1},     {FuncAdd, soAdd, 2},
                                 {FuncSubtract, soSubtract, 2}, {FuncMultiply, soMultiply, 2},
                                 {FuncDivide, soDivide, 2}};
  for (const TKnown& k : Known)
    if (rec.Oper == k.Oper && rec.NArgs >= k.NArgs)
      return k.Code;
  return soCall;
}

} // namespace

bool Overflowed(const TSimOp& op) {
  if (op.Code < soAdd)
    return false; // a routine's or a copy's: operands of their own
  const double a = *op.A, b = *op.B, c = op.C ? *op.C : 0;
  double v = 0;
  switch (op.Code) {
  case soAdd:
    v = a + b;
    break;
  case soSubtract:
    v = a - b;
    break;
  case soMultiply:
    v = a * b;
    break;
  case soDivide:
    if (b == 0)
      return false;
    v = a / b;
    break;
  case soMulAdd:
    v = a * b + c;
    break;
  case soMulSubtract:
    v = a * b - c;
    break;
  case soSubtractMul:
    v = c - a * b;
    break;
  case soMulMul:
    v = a * b * c;
    break;
  default:
    return false;
  }
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isinf(v);
}

void AppendProgram(const std::vector<TSimEquation>& equations, size_t first, size_t last,
                   std::vector<TSimOp>& program) {
  for (size_t e = first; e < last; ++e) {
    const TSimEquation& eq = equations[e];
    for (TExpressionRec* rec = eq.First;; ++rec) {
      TSimOp op{CodeOf(*rec), static_cast<int>(e), rec, rec->Args[0], rec->Args[1], &rec->Res};
      if (op.Code == soRead && rec->NArgs == 0)
        op.Code = soCall;
      // a product's value is read only by its parent, which in post-order often comes next
      if (!program.empty() && program.back().Code == soMultiply &&
          program.back().Equation == op.Equation && program.back().Inner == nullptr &&
          (op.A == program.back().Res || op.B == program.back().Res) && op.A != op.B) {
        const bool productLeft = op.A == program.back().Res;
        const TSimOpCode fused = FusedCode(op.Code, productLeft);
        if (fused != soCall) {
          TSimOp& inner = program.back();
          op.C = productLeft ? op.B : op.A;
          op.Inner = inner.Rec;
          op.A = inner.A;
          op.B = inner.B;
          op.Code = fused;
          program.pop_back();
        }
      }
      if (rec == eq.Last)
        op.Res = eq.Target;
      program.push_back(op);
      if (rec == eq.Last)
        break;
    }
  }
}
