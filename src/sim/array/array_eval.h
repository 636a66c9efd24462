#pragma once
// Bound expressions of the array engine: trees whose nodes keep their results' storage, so that
// evaluating again at the same sizes allocates nothing. Evaluation throws EArrayError for sizes
// and indices, and the dialect routines' EParserException for values (a division by zero).
#include "expr/expr_word.h"
#include "sim/array/array_functions.h"
#include "sim/array/array_ops.h"
#include "sim/array/array_value.h"

#include <memory>
#include <vector>

class TArrayEval {
public:
  virtual ~TArrayEval() = default;
  virtual const TArray& Eval() = 0;
};
using PArrayEval = std::unique_ptr<TArrayEval>;

PArrayEval MakeConstant(TArray value);
// Reads a variable's storage as it is when evaluated.
PArrayEval MakeRead(const TArray* variable);
PArrayEval MakeElementWise(TDoubleFunc routine, TFastOp fast, PArrayEval a, PArrayEval b);
PArrayEval MakeElementWise(TDoubleFunc routine, PArrayEval a);
// *, /, \ and ^ of matrices, the routine giving the elements' values.
enum class TMatrixOp { Product, RightDivide, LeftDivide, Power };
PArrayEval MakeMatrixOp(TMatrixOp op, TDoubleFunc routine, PArrayEval a, PArrayEval b);
PArrayEval MakeTranspose(PArrayEval a);
// a:b or a:s:b (s may be null).
PArrayEval MakeRange(PArrayEval a, PArrayEval s, PArrayEval b);
PArrayEval MakeConcatenate(std::vector<std::vector<PArrayEval>> rows);
// iif(c, a, b): a branch that fails counts only where it is taken.
PArrayEval MakeChoose(PArrayEval c, PArrayEval a, PArrayEval b);
// && and ||: scalar operands, the right one evaluated only when it decides.
PArrayEval MakeShortCircuit(bool andThen, PArrayEval a, PArrayEval b);
PArrayEval MakeFunctionCall(const TArrayFunctionInfo& function, std::vector<PArrayEval> args);
// X(i) and X(i, j) of a variable; a null index is ":".
PArrayEval MakeIndex(const TArray* variable, std::vector<PArrayEval> indices);
// X(a:b) of a variable: a block copied when the bounds are whole and inside X, else as X(i).
PArrayEval MakeRangeIndex(const TArray* variable, PArrayEval first, PArrayEval last);
// "end" in the index at position dim of count indices into the variable.
PArrayEval MakeEnd(const TArray* variable, int dim, int count);
