// The registry of the array functions, and those that build arrays or tell their size.
#include "sim/array/array_functions.h"

#include "expr/matlab_routines.h"
#include "sim/array/array_function_list.h"
#include "sim/array/array_ops.h"
#include "sim/array/array_support.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace array_support;

namespace array_functions {

// Only the shape is checked here; whether the value is whole or in range is left to the caller, as
// CountArgument and size do.
double ScalarArgument(const TArray& a, const char* name, const char* what) {
  if (!a.IsScalar())
    throw EArrayError(std::string(name) + " takes " + what + ", not a " + SizeText(a) + " array");
  return a.Data[0];
}

} // namespace array_functions

using namespace array_functions;

namespace {

// A count of rows, columns or copies: a whole number, a negative one counting as 0 as in MATLAB.
double CountArgument(double v, const char* name, const char* what) {
  // A fraction is refused before the clamp, so zeros(-2.5) is an error while zeros(-2) gives a 0x0
  // array.
  if (!IsWhole(v))
    throw EArrayError(std::string(name) + " takes " + what + ", not " + NumberText(v));
  return std::max(v, 0.0);
}

} // namespace

void SizeFromArguments(const TArray* const* args, int count, const char* name, TArray& out) {
  const char* what = "whole numbers of rows and columns";
  // With no argument both stay 1, so zeros() and eye() give a 1x1 array; arguments past the second
  // are never read.
  double rows = 1, cols = 1;
  // A single two-element argument, row or column, is taken as [m n] without a scalar check, so
  // zeros([2 3]) is 2x3 while zeros(3) is 3x3.
  if (count == 1 && args[0]->Count() == 2) {
    rows = args[0]->Data[0];
    cols = args[0]->Data[1];
  } else if (count == 1) {
    rows = cols = ScalarArgument(*args[0], name, what);
  } else if (count >= 2) {
    rows = ScalarArgument(*args[0], name, what);
    cols = ScalarArgument(*args[1], name, what);
  }
  ResizeChecked(out, CountArgument(rows, name, what), CountArgument(cols, name, what));
}

namespace {

void Filled(const TArray* const* args, int count, const char* name, double value, TArray& out) {
  SizeFromArguments(args, count, name, out);
  std::fill(out.Data.begin(), out.Data.end(), value);
}

void Identity(const TArray* const* args, int count, const char* name, TArray& out) {
  Filled(args, count, name, 0, out);
  // Only min(rows, cols) ones are set, so eye(2, 3) has ones at (1,1) and (2,2) and a zero third
  // column.
  for (int i = 0; i < std::min(out.Rows, out.Cols); ++i)
    out.At(i, i) = 1;
}

void Zeros(const TArray* const* args, int count, TArray& out) {
  Filled(args, count, "zeros", 0, out);
}
void Ones(const TArray* const* args, int count, TArray& out) {
  Filled(args, count, "ones", 1, out);
}
void Eye(const TArray* const* args, int count, TArray& out) {
  Identity(args, count, "eye", out);
}
void SpEye(const TArray* const* args, int count, TArray& out) {
  Identity(args, count, "speye", out);
}
// spalloc(m, n, nz): the room for nz nonzeros is of no account in a full matrix.
void SpAlloc(const TArray* const* args, int, TArray& out) {
  // A count of 2 keeps SizeFromArguments to m and n; the registry lists three arguments for
  // spalloc, and nz is never read.
  Filled(args, 2, "spalloc", 0, out);
}

void Copy(const TArray* const* args, int, TArray& out) {
  // Backs real and sparse: the elements are real doubles held in full, so each gives its argument
  // as it is.
  out = *args[0];
}

void SpOnes(const TArray* const* args, int, TArray& out) {
  const TArray& a = *args[0];
  out.Resize(a.Rows, a.Cols);
  // Any element other than 0 becomes 1, a NaN too, since NaN != 0 holds.
  std::transform(a.Data.begin(), a.Data.end(), out.Data.begin(),
                 [](double v) { return v != 0 ? 1.0 : 0.0; });
}

void Pow2(const TArray* const* args, int, TArray& out) {
  // 2.^x with the scalar 2 on the left and no fast op, so every element goes through the MATLAB
  // power routine.
  ElementWise(FuncMatlabPower, TFastOp::None, TArray::Scalar(2), *args[0], out);
}

void TransposeOf(const TArray* const* args, int, TArray& out) {
  Transpose(*args[0], out);
}

void RepMat(const TArray* const* args, int count, TArray& out) {
  const char* what = "whole numbers of copies";
  double down = 0, across = 0;
  // Three forms: repmat(A, m, n), repmat(A, [m n]) and repmat(A, n), the last giving n copies each
  // way.
  if (count == 3) {
    down = ScalarArgument(*args[1], "repmat", what);
    across = ScalarArgument(*args[2], "repmat", what);
  } else if (args[1]->Count() == 2) {
    down = args[1]->Data[0];
    across = args[1]->Data[1];
  } else {
    down = across = ScalarArgument(*args[1], "repmat", what);
  }
  const TArray& a = *args[0];
  down = CountArgument(down, "repmat", what);
  across = CountArgument(across, "repmat", what);
  ResizeChecked(out, a.Rows * down, a.Cols * across);
  // Element (r, c) repeats a at (r mod rows, c mod cols): a 2x3 a under repmat(a, 2, 1) gives 4x3
  // with row 3 equal to row 1. An a with no rows or columns leaves out empty too, so the modulo
  // never divides by zero.
  for (int c = 0; c < out.Cols; ++c)
    for (int r = 0; r < out.Rows; ++r)
      out.At(r, c) = a.At(r % a.Rows, c % a.Cols);
}

void Size(const TArray* const* args, int count, TArray& out) {
  const TArray& a = *args[0];
  if (count == 1) {
    out.Resize(1, 2);
    out.Data = {static_cast<double>(a.Rows), static_cast<double>(a.Cols)};
    return;
  }
  const double dim = ScalarArgument(*args[1], "size", "a dimension of 1 or more");
  // The negated test also refuses a NaN; any dimension past 2 gives 1, as for any trailing extent
  // of a 2-D array.
  if (!(dim >= 1 && IsWhole(dim)))
    throw EArrayError("size takes a dimension of 1 or more, not " + NumberText(dim));
  out.Resize(1, 1);
  out.Data[0] = dim == 1 ? a.Rows : dim == 2 ? a.Cols : 1;
}

void Length(const TArray* const* args, int, TArray& out) {
  const TArray& a = *args[0];
  out.Resize(1, 1);
  // Empty gives 0, otherwise the larger extent: a 3x7 array has length 7.
  out.Data[0] = a.IsEmpty() ? 0 : std::max(a.Rows, a.Cols);
}

void Numel(const TArray* const* args, int, TArray& out) {
  out.Resize(1, 1);
  out.Data[0] = args[0]->Count();
}

// MinArgs and MaxArgs are the argument counts allowed; RepMat reads args[1] without looking at
// count, so its minimum of 2 matters. Lookup stops at the first matching name.
const TArrayFunctionInfo Functions[] = {
    {"cumprod", 1, 2, CumProd},
    {"cumsum", 1, 2, CumSum},
    {"downcells", 2, 2, DownCells},
    {"eye", 0, 2, Eye},
    {"leftcells", 2, 2, LeftCells},
    {"length", 1, 1, Length},
    {"max", 1, 3, Max},
    {"min", 1, 3, Min},
    {"numel", 1, 1, Numel},
    {"ones", 0, 2, Ones},
    {"pow2", 1, 1, Pow2},
    {"real", 1, 1, Copy},
    {"repmat", 2, 3, RepMat},
    {"rightcells", 2, 2, RightCells},
    {"setdiagon", 2, 2, SetDiagOn},
    {"size", 1, 2, Size},
    {"spalloc", 3, 3, SpAlloc},
    {"sparse", 1, 1, Copy},
    {"speye", 0, 2, SpEye},
    {"spones", 1, 1, SpOnes},
    {"sum", 1, 2, Sum},
    {"symmetricmat", 1, 1, SymmetricMat},
    {"transpose", 1, 1, TransposeOf},
    {"upcells", 2, 2, UpCells},
    {"zeros", 0, 2, Zeros},
};

} // namespace

const TArrayFunctionInfo* FindArrayFunction(std::string_view name) {
  for (const TArrayFunctionInfo& f : Functions)
    if (f.Name == name)
      return &f;
  return nullptr;
}
