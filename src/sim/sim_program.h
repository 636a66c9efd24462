#pragma once
// The plan's program: the records of the compiled equations as one array of op codes, and the
// loop that executes them. Internal to the simulation layer.
#include "expr/compiled_chain.h"
#include "expr/expr_error.h"
#include "sim/sim_evaluate.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// One compiled right-hand side and where its value goes.
struct TSimEquation {
  std::string Name; // the left-hand side as written ("X'", "X(t+1)", "rate")
  std::string Text; // the right-hand side as written
  std::unique_ptr<TCompiledChain> Chain;
  TExpressionRec* First = nullptr;
  TExpressionRec* Last = nullptr;
  double* Target = nullptr;
};

// One instruction: the common arithmetic of a record done in place, any other record by its own
// routine.
// A product that only feeds the next record is fused with it: A*B + C, A*B - C, C - A*B, A*B*C.
enum TSimOpCode : unsigned char {
  soCall,
  soRead,
  soNegate,
  soAdd, // from here on the arithmetic of the operands A and B (and C)
  soSubtract,
  soMultiply,
  soDivide,
  soMulAdd,
  soMulSubtract,
  soSubtractMul,
  soMulMul
};
struct TSimOp {
  TSimOpCode Code;
  int Equation;
  TExpressionRec* Rec;
  const double* A;
  const double* B;
  double* Res;
  // of a fused pair: the product's record and the outer record's other operand
  TExpressionRec* Inner = nullptr;
  const double* C = nullptr;
};

// The records of the equations [first, last) appended to the program; each equation's last
// record writes its target.
void AppendProgram(const std::vector<TSimEquation>& equations, size_t first, size_t last,
                   std::vector<TSimOp>& program);

// An operation whose finite operands gave a result beyond the range of numbers: the solution
// grew without bound. A division by zero is not that, and a routine's own failure is not known.
bool Overflowed(const TSimOp& op);

namespace sim_program_detail {

// A result that is not finite goes through the record's own routine, which knows whether that
// is an error (and raises it) or a NaN passed on.
inline void Finish(const TSimOp& op, double v) {
  if (std::isfinite(v)) [[likely]] {
    *op.Res = v;
    return;
  }
  op.Rec->Oper(op.Rec);
  *op.Res = op.Rec->Res;
}

// The same for a fused pair: the product's routine first, then the outer one.
inline void FinishFused(const TSimOp& op, double v) {
  if (std::isfinite(v)) [[likely]] {
    *op.Res = v;
    return;
  }
  op.Inner->Oper(op.Inner);
  op.Rec->Oper(op.Rec);
  *op.Res = op.Rec->Res;
}

inline void Execute(const TSimOp& op) {
  switch (op.Code) {
  case soRead:
    *op.Res = *op.A;
    return;
  case soNegate:
    *op.Res = -*op.A;
    return;
  case soAdd:
    return Finish(op, *op.A + *op.B);
  case soSubtract:
    return Finish(op, *op.A - *op.B);
  case soMultiply:
    return Finish(op, *op.A * *op.B);
  case soDivide:
    return Finish(op, *op.A / *op.B);
  case soMulAdd:
    return FinishFused(op, *op.A * *op.B + *op.C);
  case soMulSubtract:
    return FinishFused(op, *op.A * *op.B - *op.C);
  case soSubtractMul:
    return FinishFused(op, *op.C - *op.A * *op.B);
  case soMulMul:
    return FinishFused(op, *op.A * *op.B * *op.C);
  case soCall:
    op.Rec->Oper(op.Rec);
    *op.Res = op.Rec->Res;
    return;
  }
}

} // namespace sim_program_detail

// Executes the program in order. When a record's routine raises an error, failed(op, why) is
// called with the op and the reason, and the program ends there.
template <class TFailed>
inline void RunProgram(const std::vector<TSimOp>& program, const TFailed& failed) {
  const TSimOp* op = program.data();
  try {
    for (const TSimOp* const end = op + program.size(); op != end; ++op)
      sim_program_detail::Execute(*op);
  } catch (const EParserException& e) {
    failed(*op, WithoutPrefix(e.what()));
  }
}
