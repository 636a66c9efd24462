// sum, cumsum, cumprod, min and max along a dimension, as MATLAB reduces.
#include "expr/matlab_routines.h"
#include "expr/routines.h"
#include "sim/array/array_function_list.h"
#include "sim/array/array_ops.h"
#include "sim/array/array_support.h"

#include <cmath>
#include <string>

using namespace array_support;

namespace {

// 1 along the rows (down each column), 2 along the columns; a larger one leaves the array as is.
int Dimension(const TArray* const* args, int count, int at, const char* name) {
  if (count <= at)
    return args[0]->Rows != 1 ? 1 : 2; // the first extent that is not 1
  const double dim = array_functions::ScalarArgument(*args[at], name, "a dimension of 1 or more");
  if (!(dim >= 1 && IsWhole(dim)))
    throw EArrayError(std::string(name) + " takes a dimension of 1 or more, not " +
                      NumberText(dim));
  return dim > 2 ? 3 : static_cast<int>(dim);
}

// One step of a fold: the arithmetic in line, the routine for a result that is not finite.
template <class TArith> struct TFold {
  TArith Arith;
  TDoubleFunc Routine;
  double operator()(double acc, double x) const {
    const double v = Arith(acc, x);
    return std::isfinite(v) ? v : array_support::Call(Routine, acc, x);
  }
};
template <class TArith> TFold(TArith, TDoubleFunc) -> TFold<TArith>;

const auto Plus = TFold{[](double a, double b) { return a + b; }, FuncAdd};
const auto Times = TFold{[](double a, double b) { return a * b; }, FuncMultiply};
const auto Larger = TFold{[](double a, double b) { return std::fmax(a, b); }, FuncMatlabMax};
const auto Smaller = TFold{[](double a, double b) { return std::fmin(a, b); }, FuncMatlabMin};

// Walks each line of a along dim: line l has n elements a.Data[first(l) + k * stride].
struct TLines {
  int Count, Length, Stride, Step;
  TLines(const TArray& a, int dim)
      : Count(dim == 1 ? a.Cols : a.Rows), Length(dim == 1 ? a.Rows : a.Cols),
        Stride(dim == 1 ? a.Rows : 1), Step(dim == 1 ? 1 : a.Rows) {}
  size_t At(int line, int k) const {
    return static_cast<size_t>(line) * Stride + static_cast<size_t>(k) * Step;
  }
};

// Each line folded to one element; a line without elements gives empty, or (empty NaN) no
// element at all, as min and max give none.
template <class TStep>
void Reduce(const TArray& a, int dim, const TStep& step, double empty, TArray& out) {
  if (dim > 2) {
    out = a;
    return;
  }
  const TLines lines(a, dim);
  const int extent = lines.Length == 0 && std::isnan(empty) ? 0 : 1;
  out.Resize(dim == 1 ? extent : a.Rows, dim == 1 ? a.Cols : extent);
  if (extent == 0)
    return;
  for (int l = 0; l < lines.Count; ++l) {
    double acc = lines.Length == 0 ? empty : a.Data[lines.At(l, 0)];
    for (int k = 1; k < lines.Length; ++k)
      acc = step(acc, a.Data[lines.At(l, k)]);
    out.Data[l] = acc;
  }
}

template <class TStep> void Running(const TArray& a, int dim, const TStep& step, TArray& out) {
  out = a;
  if (dim > 2)
    return;
  const TLines lines(a, dim);
  for (int l = 0; l < lines.Count; ++l)
    for (int k = 1; k < lines.Length; ++k)
      out.Data[lines.At(l, k)] = step(out.Data[lines.At(l, k - 1)], a.Data[lines.At(l, k)]);
}

// min and max: of one array along a dimension, of two element by element, or max(A, [], dim).
template <class TStep>
void Extreme(const TArray* const* args, int count, const char* name, const TStep& step,
             TArray& out) {
  if (count == 2)
    return ElementWise(step.Routine, TFastOp::None, *args[0], *args[1], out);
  if (count == 3 && !args[1]->IsEmpty())
    throw EArrayError(std::string(name) + " takes [] as its second argument when it has a third");
  Reduce(*args[0], Dimension(args, count, 2, name), step, NAN, out);
}

} // namespace

namespace array_functions {

void Sum(const TArray* const* args, int count, TArray& out) {
  const TArray& a = *args[0];
  if (count == 1 && a.Rows == 0 && a.Cols == 0) { // MATLAB's sum([]) is 0
    out.Resize(1, 1);
    out.Data[0] = 0;
    return;
  }
  Reduce(a, Dimension(args, count, 1, "sum"), Plus, 0, out);
}

void CumSum(const TArray* const* args, int count, TArray& out) {
  Running(*args[0], Dimension(args, count, 1, "cumsum"), Plus, out);
}

void CumProd(const TArray* const* args, int count, TArray& out) {
  Running(*args[0], Dimension(args, count, 1, "cumprod"), Times, out);
}

void Min(const TArray* const* args, int count, TArray& out) {
  Extreme(args, count, "min", Smaller, out);
}

void Max(const TArray* const* args, int count, TArray& out) {
  Extreme(args, count, "max", Larger, out);
}

} // namespace array_functions
