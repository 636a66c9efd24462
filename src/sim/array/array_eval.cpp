// The nodes of bound expressions.
#include "sim/array/array_eval.h"

#include "expr/expr_error.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Holds its value and returns the same reference at every evaluation.
class TConstantNode : public TArrayEval {
public:
  explicit TConstantNode(TArray value) : FValue(std::move(value)) {}
  const TArray& Eval() override { return FValue; }

private:
  TArray FValue;
};

// Returns the variable's storage itself, so each evaluation sees its current value; the variable
// must outlive the node.
class TReadNode : public TArrayEval {
public:
  explicit TReadNode(const TArray* variable) : FVariable(variable) {}
  const TArray& Eval() override { return *FVariable; }

private:
  const TArray* FVariable;
};

// A node with a result of its own.
class TResultNode : public TArrayEval {
protected:
  // Reused from one evaluation to the next. The reference returned by Eval is overwritten by the
  // following Eval.
  TArray FResult;
};

class TElementWise2 : public TResultNode {
public:
  TElementWise2(TDoubleFunc routine, TFastOp fast, PArrayEval a, PArrayEval b)
      : FRoutine(routine), FFast(fast), FA(std::move(a)), FB(std::move(b)) {}
  // Both operands are evaluated at every call, a before b.
  const TArray& Eval() override {
    const TArray& a = FA->Eval();
    const TArray& b = FB->Eval();
    ElementWise(FRoutine, FFast, a, b, FResult);
    return FResult;
  }

private:
  TDoubleFunc FRoutine;
  TFastOp FFast;
  PArrayEval FA, FB;
};

class TElementWise1 : public TResultNode {
public:
  TElementWise1(TDoubleFunc routine, PArrayEval a) : FRoutine(routine), FA(std::move(a)) {}
  const TArray& Eval() override {
    ElementWise(FRoutine, FA->Eval(), FResult);
    return FResult;
  }

private:
  TDoubleFunc FRoutine;
  PArrayEval FA;
};

class TMatrixNode : public TResultNode {
public:
  TMatrixNode(TMatrixOp op, TDoubleFunc routine, PArrayEval a, PArrayEval b)
      : FOp(op), FRoutine(routine), FA(std::move(a)), FB(std::move(b)) {}
  const TArray& Eval() override {
    const TArray& a = FA->Eval();
    const TArray& b = FB->Eval();
    switch (FOp) {
    case TMatrixOp::Product:
      MatrixProduct(FRoutine, a, b, FResult);
      break;
    case TMatrixOp::RightDivide:
      MatrixRightDivide(FRoutine, a, b, FResult);
      break;
    case TMatrixOp::LeftDivide:
      MatrixLeftDivide(FRoutine, a, b, FResult);
      break;
    case TMatrixOp::Power:
      MatrixPower(FRoutine, a, b, FResult);
      break;
    }
    return FResult;
  }

private:
  TMatrixOp FOp;
  TDoubleFunc FRoutine;
  PArrayEval FA, FB;
};

class TTransposeNode : public TResultNode {
public:
  explicit TTransposeNode(PArrayEval a) : FA(std::move(a)) {}
  const TArray& Eval() override {
    Transpose(FA->Eval(), FResult);
    return FResult;
  }

private:
  PArrayEval FA;
};

// A range's bounds are the first elements of their values, as in MATLAB.
double First(const TArray& a, const char* what) {
  // Only element 0 is read, so a start of [3 7] gives 3; an empty value has no first element and
  // throws.
  if (a.IsEmpty())
    throw EArrayError(std::string("the ") + what + " of a range is empty");
  return a.Data[0];
}

class TRangeNode : public TResultNode {
public:
  TRangeNode(PArrayEval a, PArrayEval s, PArrayEval b)
      : FA(std::move(a)), FS(std::move(s)), FB(std::move(b)) {}
  const TArray& Eval() override {
    const double a = First(FA->Eval(), "start");
    // Without a step the range counts by 1.
    const double s = FS ? First(FS->Eval(), "step") : 1.0;
    Range(a, s, First(FB->Eval(), "end"), FResult);
    return FResult;
  }

private:
  PArrayEval FA, FS, FB;
};

class TConcatenateNode : public TResultNode {
public:
  // FParts is given the same shape as FRows once; each evaluation only refills its pointers.
  explicit TConcatenateNode(std::vector<std::vector<PArrayEval>> rows) : FRows(std::move(rows)) {
    for (const auto& row : FRows)
      FParts.emplace_back(row.size(), nullptr);
  }
  const TArray& Eval() override {
    // References are gathered afresh at each evaluation, because children can return different
    // storage, such as a variable read or a result.
    for (size_t r = 0; r < FRows.size(); ++r)
      for (size_t c = 0; c < FRows[r].size(); ++c)
        FParts[r][c] = &FRows[r][c]->Eval();
    Concatenate(FParts, FResult);
    return FResult;
  }

private:
  std::vector<std::vector<PArrayEval>> FRows;
  std::vector<std::vector<const TArray*>> FParts;
};

// Each branch is evaluated; one that fails stops the evaluation only where the condition takes
// it, as the scalar iif evaluates only the branch it takes.
class TChooseNode : public TResultNode {
public:
  TChooseNode(PArrayEval c, PArrayEval a, PArrayEval b)
      : FC(std::move(c)), FA(std::move(a)), FB(std::move(b)) {}
  const TArray& Eval() override {
    const TArray& c = FC->Eval();
    // A single non-NaN condition evaluates only the branch it takes and copies its result. For
    // example, c = 0 evaluates FB alone.
    if (c.IsScalar() && !std::isnan(c.Data[0])) {
      FResult = (c.Data[0] != 0 ? FA : FB)->Eval();
      return FResult;
    }
    // For an array or NaN condition, both branches are evaluated.
    const TArray* a = Branch(*FA, c, true);
    const TArray* b = Branch(*FB, c, false);
    Choose(c, a ? *a : FEmpty, b ? *b : FEmpty, FResult);
    return FResult;
  }

private:
  // The branch's value, or null when it fails and no element takes it.
  const TArray* Branch(TArrayEval& branch, const TArray& c, bool whenTrue) {
    // A failing branch is rethrown only if some element selects it. An element selects "then" when
    // it is nonzero and not NaN, and "else" otherwise, so NaN counts for else. With c = [1 NaN], a
    // failing else branch is rethrown, while a failing then branch is rethrown only because of the
    // 1.
    try {
      return &branch.Eval();
    } catch (const EParserException&) {
      for (double v : c.Data)
        if ((v != 0 && !std::isnan(v)) == whenTrue)
          throw;
      return nullptr;
    }
  }
  PArrayEval FC, FA, FB;
  // The NaN scalar handed to Choose in place of a branch that failed and that no element takes.
  TArray FEmpty = TArray::Scalar(std::nan(""));
};

// Accepts only a single non-NaN value; any nonzero value is true.
bool ScalarTruth(const TArray& a, const char* op) {
  if (!a.IsScalar())
    throw EArrayError(std::string("the operands of ") + op + " must be single values, not " +
                      SizeText(a));
  if (std::isnan(a.Data[0]))
    throw EArrayError(std::string("NaN is neither true nor false (an operand of ") + op + ")");
  return a.Data[0] != 0;
}

class TShortCircuitNode : public TResultNode {
public:
  TShortCircuitNode(bool andThen, PArrayEval a, PArrayEval b)
      : FAndThen(andThen), FA(std::move(a)), FB(std::move(b)) {
    // Set to a scalar once, so Eval only writes its element.
    FResult = TArray::Scalar(0);
  }
  const TArray& Eval() override {
    const char* op = FAndThen ? "&&" : "||";
    const bool left = ScalarTruth(FA->Eval(), op);
    // The right operand is evaluated only when the left one does not decide: for &&, only when
    // left is true.
    const bool value =
        FAndThen ? left && ScalarTruth(FB->Eval(), op) : left || ScalarTruth(FB->Eval(), op);
    FResult.Data[0] = value ? 1 : 0;
    return FResult;
  }

private:
  bool FAndThen;
  PArrayEval FA, FB;
};

class TFunctionNode : public TResultNode {
public:
  // FValues is sized once to match FArgs and refilled with fresh references at each evaluation.
  TFunctionNode(const TArrayFunctionInfo& function, std::vector<PArrayEval> args)
      : FFunction(function), FArgs(std::move(args)), FValues(FArgs.size(), nullptr) {}
  const TArray& Eval() override {
    for (size_t i = 0; i < FArgs.size(); ++i)
      FValues[i] = &FArgs[i]->Eval();
    FFunction.Call(FValues.data(), static_cast<int>(FValues.size()), FResult);
    return FResult;
  }

private:
  const TArrayFunctionInfo& FFunction;
  std::vector<PArrayEval> FArgs;
  std::vector<const TArray*> FValues;
};

class TIndexNode : public TResultNode {
public:
  TIndexNode(const TArray* variable, std::vector<PArrayEval> indices)
      : FVariable(variable), FIndices(std::move(indices)) {}
  // FIndices holds one or two entries as BindIndex built them; a null entry stands for a colon.
  const TArray& Eval() override {
    const TArray* i = FIndices[0] ? &FIndices[0]->Eval() : nullptr;
    if (FIndices.size() == 1) {
      IndexLinear(*FVariable, i, FResult);
      return FResult;
    }
    const TArray* j = FIndices[1] ? &FIndices[1]->Eval() : nullptr;
    Index2(*FVariable, i, j, FResult);
    return FResult;
  }

private:
  const TArray* FVariable;
  std::vector<PArrayEval> FIndices;
};

// The common X(2:end) of shifts and chains, without an index vector or a check per element.
class TRangeIndexNode : public TResultNode {
public:
  TRangeIndexNode(const TArray* variable, PArrayEval first, PArrayEval last)
      : FVariable(variable), FFirst(std::move(first)), FLast(std::move(last)) {}
  const TArray& Eval() override {
    const TArray& x = *FVariable;
    const double a = First(FFirst->Eval(), "start");
    const double b = First(FLast->Eval(), "end");
    // The fast path applies only to integer bounds with 1 <= a <= b <= Count. Every other case
    // goes through the general Range and IndexLinear path.
    if (!(a >= 1 && a <= b && b <= x.Count() && a == std::floor(a) && b == std::floor(b))) {
      Range(a, 1, b, FIndex);
      IndexLinear(x, &FIndex, FResult);
      return FResult;
    }
    const int n = static_cast<int>(b - a) + 1;
    // A column vector keeps its column shape: a 5×1 X with 2:4 gives 3×1. A row, scalar or matrix
    // source gives a 1×n row.
    if (x.IsVector() && !x.IsScalar() && x.Cols == 1)
      FResult.Resize(n, 1);
    else
      FResult.Resize(1, n);
    // The index is 1-based, so copying starts at element a - 1: for a = 2 and b = 5, four elements
    // are copied from Data[1].
    std::copy_n(x.Data.begin() + static_cast<std::ptrdiff_t>(a - 1), n, FResult.Data.begin());
    return FResult;
  }

private:
  const TArray* FVariable;
  PArrayEval FFirst, FLast;
  TArray FIndex;
};

class TEndNode : public TResultNode {
public:
  TEndNode(const TArray* variable, int dim, int count)
      : FVariable(variable), FDim(dim), FCount(count) {
    FResult = TArray::Scalar(0);
  }
  const TArray& Eval() override {
    const TArray& x = *FVariable;
    // Read at each evaluation, so it follows X's current size. For a 3×4 X, X(end) gives 12,
    // X(end, 1) gives 3 and X(1, end) gives 4.
    FResult.Data[0] = FCount == 1 ? x.Count() : FDim == 0 ? x.Rows : x.Cols;
    return FResult;
  }

private:
  const TArray* FVariable;
  int FDim, FCount;
};

} // namespace

// Each factory returns an owned node, and its argument nodes are moved into it.
PArrayEval MakeConstant(TArray value) {
  return std::make_unique<TConstantNode>(std::move(value));
}
PArrayEval MakeRead(const TArray* variable) {
  return std::make_unique<TReadNode>(variable);
}
PArrayEval MakeElementWise(TDoubleFunc routine, TFastOp fast, PArrayEval a, PArrayEval b) {
  return std::make_unique<TElementWise2>(routine, fast, std::move(a), std::move(b));
}
PArrayEval MakeElementWise(TDoubleFunc routine, PArrayEval a) {
  return std::make_unique<TElementWise1>(routine, std::move(a));
}
PArrayEval MakeMatrixOp(TMatrixOp op, TDoubleFunc routine, PArrayEval a, PArrayEval b) {
  return std::make_unique<TMatrixNode>(op, routine, std::move(a), std::move(b));
}
PArrayEval MakeTranspose(PArrayEval a) {
  return std::make_unique<TTransposeNode>(std::move(a));
}
PArrayEval MakeRange(PArrayEval a, PArrayEval s, PArrayEval b) {
  return std::make_unique<TRangeNode>(std::move(a), std::move(s), std::move(b));
}
PArrayEval MakeConcatenate(std::vector<std::vector<PArrayEval>> rows) {
  return std::make_unique<TConcatenateNode>(std::move(rows));
}
PArrayEval MakeChoose(PArrayEval c, PArrayEval a, PArrayEval b) {
  return std::make_unique<TChooseNode>(std::move(c), std::move(a), std::move(b));
}
PArrayEval MakeShortCircuit(bool andThen, PArrayEval a, PArrayEval b) {
  return std::make_unique<TShortCircuitNode>(andThen, std::move(a), std::move(b));
}
PArrayEval MakeFunctionCall(const TArrayFunctionInfo& function, std::vector<PArrayEval> args) {
  return std::make_unique<TFunctionNode>(function, std::move(args));
}
PArrayEval MakeIndex(const TArray* variable, std::vector<PArrayEval> indices) {
  return std::make_unique<TIndexNode>(variable, std::move(indices));
}
PArrayEval MakeRangeIndex(const TArray* variable, PArrayEval first, PArrayEval last) {
  return std::make_unique<TRangeIndexNode>(variable, std::move(first), std::move(last));
}
PArrayEval MakeEnd(const TArray* variable, int dim, int count) {
  return std::make_unique<TEndNode>(variable, dim, count);
}
