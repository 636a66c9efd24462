// MATLAB's element-wise operators, the choice iif, truth, transpose, ranges and concatenation.
#include "sim/array/array_ops.h"

#include "expr/matlab_routines.h"
#include "sim/array/array_support.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>

using namespace array_support;

namespace {

// The arithmetic runs over a block without branches or calls, so that it vectorises, and
// notes in the same pass whether any result is not finite (v - v is +0 for a finite v, else NaN,
// whose bits an integer "or" collects); only then are the block's results that are not finite
// done again by the routine, which raises its error or passes the NaN on.
constexpr int Block = 256;

template <int AStep, int BStep, class TArith>
void FastLoop(TArith arith, TDoubleFunc routine, const double* a, const double* b, double* out,
              int n) {
  for (int start = 0; start < n; start += Block) {
    const int end = std::min(n, start + Block);
    std::uint64_t notFinite = 0;
    for (int i = start; i < end; ++i) {
      const double v = arith(a[i * AStep], b[i * BStep]);
      out[i] = v;
      notFinite |= std::bit_cast<std::uint64_t>(v - v);
    }
    if (notFinite != 0) [[unlikely]]
      for (int i = start; i < end; ++i)
        if (!std::isfinite(out[i]))
          out[i] = Call(routine, a[i * AStep], b[i * BStep]);
  }
}

// Equal sizes or a scalar on one side; false for the other expansions.
template <class TArith>
bool FastShapes(TArith arith, TDoubleFunc routine, const TArray& a, const TArray& b, TArray& out) {
  const double* x = a.Data.data();
  const double* y = b.Data.data();
  if (a.Rows == b.Rows && a.Cols == b.Cols) {
    out.Resize(a.Rows, a.Cols);
    FastLoop<1, 1>(arith, routine, x, y, out.Data.data(), out.Count());
  } else if (a.IsScalar()) {
    out.Resize(b.Rows, b.Cols);
    FastLoop<0, 1>(arith, routine, x, y, out.Data.data(), out.Count());
  } else if (b.IsScalar()) {
    out.Resize(a.Rows, a.Cols);
    FastLoop<1, 0>(arith, routine, x, y, out.Data.data(), out.Count());
  } else {
    return false;
  }
  return true;
}

bool FastElementWise(TFastOp fast, TDoubleFunc routine, const TArray& a, const TArray& b,
                     TArray& out) {
  switch (fast) {
  case TFastOp::Add:
    return FastShapes([](double x, double y) { return x + y; }, routine, a, b, out);
  case TFastOp::Subtract:
    return FastShapes([](double x, double y) { return x - y; }, routine, a, b, out);
  case TFastOp::Multiply:
    return FastShapes([](double x, double y) { return x * y; }, routine, a, b, out);
  case TFastOp::Divide:
    return FastShapes([](double x, double y) { return x / y; }, routine, a, b, out);
  case TFastOp::None:
    break;
  }
  return false;
}

// Element (r, c) of a, expanded to a larger size.
double Expanded(const TArray& a, int r, int c) {
  return a.At(a.Rows == 1 ? 0 : r, a.Cols == 1 ? 0 : c);
}

// MATLAB's count of intervals in a:d:b, both bounds and d finite and the range not empty.
double RangeIntervals(double a, double d, double b, double tol) {
  if (a == std::floor(a) && d == 1)
    return std::floor(b) - a;
  if (a == std::floor(a) && d == std::floor(d)) {
    const double q = std::floor(a / d);
    return std::floor((b - (a - q * d)) / d) - q;
  }
  double n = std::round((b - a) / d);
  if ((d > 0 ? 1 : -1) * (a + n * d - b) > tol)
    n -= 1;
  return n;
}

} // namespace

void ElementWise(TDoubleFunc routine, TFastOp fast, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &a && &out != &b && "an element-wise result may not overwrite its operand");
  if (FastElementWise(fast, routine, a, b, out))
    return;
  int rows = 0, cols = 0;
  ExpandedSize(a, b, rows, cols);
  out.Resize(rows, cols);
  TExpressionRec rec;
  double x = 0, y = 0;
  rec.NArgs = 2;
  rec.Args[0] = &x;
  rec.Args[1] = &y;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      x = Expanded(a, r, c);
      y = Expanded(b, r, c);
      routine(&rec);
      out.At(r, c) = rec.Res;
    }
}

void ElementWise(TDoubleFunc routine, const TArray& a, TArray& out) {
  assert(&out != &a && "an element-wise result may not overwrite its operand");
  out.Resize(a.Rows, a.Cols);
  TExpressionRec rec;
  double x = 0;
  rec.NArgs = 1;
  rec.Args[0] = &x;
  for (int i = 0; i < a.Count(); ++i) {
    x = a.Data[i];
    routine(&rec);
    out.Data[i] = rec.Res;
  }
}

void Choose(const TArray& c, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &c && &out != &a && &out != &b && "a choice may not overwrite its operand");
  int rows = 0, cols = 0;
  ExpandedSize(c, a, rows, cols);
  ExpandedSize(rows, cols, b, rows, cols);
  out.Resize(rows, cols);
  TExpressionRec rec;
  double x[3] = {};
  rec.NArgs = 3;
  for (int k = 0; k < 3; ++k)
    rec.Args[k] = &x[k];
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) {
      x[0] = Expanded(c, i, j);
      x[1] = Expanded(a, i, j);
      x[2] = Expanded(b, i, j);
      FuncMatlabIf(&rec);
      out.At(i, j) = rec.Res;
    }
}

bool IsTrue(const TArray& a) {
  if (a.IsEmpty())
    return false;
  for (double v : a.Data)
    if (Call(FuncMatlabNot, v) != 0) // refuses a NaN as MATLAB does
      return false;
  return true;
}

void Transpose(const TArray& a, TArray& out) {
  assert(&out != &a && "a transpose may not overwrite its operand");
  out.Resize(a.Cols, a.Rows);
  for (int c = 0; c < a.Cols; ++c)
    for (int r = 0; r < a.Rows; ++r)
      out.At(c, r) = a.At(r, c);
}

// MATLAB's own algorithm: the count allows for round-off, the last element is b itself when
// it is within round-off of it, and the elements are symmetric about the middle.
void Range(double a, double s, double b, TArray& out) {
  const std::string text = NumberText(a) + ":" + NumberText(s) + ":" + NumberText(b);
  if (std::isnan(a) || std::isnan(s) || std::isnan(b))
    throw EArrayError("the range " + text + " has a bound or step that is not a number");
  if (s == 0)
    throw EArrayError("the range " + text + " has a step of 0");
  if ((a < b && s < 0) || (b < a && s > 0)) {
    out.Resize(1, 0);
    return;
  }
  if (!std::isfinite(a) || !std::isfinite(s) || !std::isfinite(b))
    throw EArrayError("the range " + text + " has too many elements");
  const double tol = 2.0 * DBL_EPSILON * std::max(std::fabs(a), std::fabs(b));
  const double intervals = RangeIntervals(a, s, b, tol);
  ResizeChecked(out, 1, intervals + 1);
  const int n = out.Cols - 1;
  double last = a + n * s;
  if ((s > 0 ? 1 : -1) * (last - b) > -tol)
    last = b;
  for (int k = 0; k <= n / 2; ++k) {
    out.Data[k] = a + k * s;
    out.Data[n - k] = last - k * s;
  }
  if (n % 2 == 0)
    out.Data[n / 2] = (a + last) / 2;
}

namespace {

// The height of a row of parts: that of its first part that is not empty, 0 when all are.
int RowHeight(const std::vector<const TArray*>& row) {
  for (const TArray* part : row)
    if (!part->IsEmpty())
      return part->Rows;
  return 0;
}

} // namespace

void Concatenate(const std::vector<std::vector<const TArray*>>& rows, TArray& out) {
  int height = 0, width = -1;
  for (const auto& row : rows) {
    const int h = RowHeight(row);
    int w = 0;
    for (const TArray* part : row) {
      assert(part != &out && "a concatenation may not overwrite its part");
      if (part->IsEmpty())
        continue;
      if (part->Rows != h)
        SizesDisagree(h, w, part->Rows, part->Cols, " side by side");
      w += part->Cols;
    }
    if (h == 0)
      continue;
    if (width >= 0 && w != width)
      SizesDisagree(height, width, h, w, " one above the other");
    width = w;
    height += h;
  }
  if (width < 0) {
    out.Resize(0, 0);
    return;
  }
  ResizeChecked(out, height, width);
  int top = 0;
  for (const auto& row : rows) {
    int left = 0;
    for (const TArray* part : row) {
      if (part->IsEmpty())
        continue;
      for (int c = 0; c < part->Cols; ++c)
        std::copy_n(&part->Data[static_cast<size_t>(c) * part->Rows], part->Rows,
                    &out.At(top, left + c));
      left += part->Cols;
    }
    top += RowHeight(row);
  }
}
