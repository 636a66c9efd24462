// The matrix operators of MATLAB: product, the two divisions and the power of a square matrix.
#include "expr/routines.h"
#include "sim/array/array_ops.h"
#include "sim/array/array_support.h"
#include "sim/linear_solve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

using namespace array_support;

namespace {

[[noreturn]] void InnerSizesDisagree(const TArray& a, const char* op, const TArray& b) {
  throw EArrayError("inner sizes do not agree: " + SizeText(a) + " " + op + " " + SizeText(b));
}

// Its LU factors; a singular matrix stops the evaluation (MATLAB warns and goes on with Inf).
void Factor(const TArray& m, bool transposed, const char* role, TLuMatrix& lu) {
  lu.Resize(m.Rows);
  for (int i = 0; i < m.Rows; ++i)
    for (int j = 0; j < m.Cols; ++j)
      lu.At(i, j) = transposed ? m.At(j, i) : m.At(i, j);
  // Factor reports a singular matrix by returning false; the role names it as matrix or divisor in
  // the message.
  if (!lu.Factor())
    throw EArrayError("the " + std::string(role) + " " + SizeText(m) + " is singular");
}

void RequireSquareDivisor(const TArray& m) {
  if (m.Rows != m.Cols)
    throw EArrayError("the divisor " + SizeText(m) +
                      " is not square: MATLAB would solve by least squares, which the simulator "
                      "does not do");
}

// a * b with agreeing inner sizes, in line; an element that is not finite is formed again term
// by term through the routines, which raise an overflow or pass a NaN on.
void Product(TDoubleFunc multiply, const TArray& a, const TArray& b, TArray& out) {
  out.Resize(a.Rows, b.Cols);
  std::fill(out.Data.begin(), out.Data.end(), 0.0);
  for (int j = 0; j < b.Cols; ++j) {
    double* column = out.Data.data() + static_cast<size_t>(j) * out.Rows;
    // Loop order j, k, i keeps the innermost loop running down one column of a and one of out,
    // contiguous in the column-major storage.
    for (int k = 0; k < a.Cols; ++k) {
      const double* ak = a.Data.data() + static_cast<size_t>(k) * a.Rows;
      const double bkj = b.At(k, j);
      for (int i = 0; i < a.Rows; ++i)
        column[i] += ak[i] * bkj;
    }
    // Only an element that came out Inf or NaN is summed again, over k in the same order, through
    // FuncAdd and the multiply routine; a finite one keeps the fast result.
    for (int i = 0; i < a.Rows; ++i) {
      if (std::isfinite(column[i])) [[likely]]
        continue;
      double sum = 0;
      for (int k = 0; k < a.Cols; ++k)
        sum = Call(FuncAdd, sum, Call(multiply, a.At(i, k), b.At(k, j)));
      column[i] = sum;
    }
  }
}

void Identity(int n, TArray& out) {
  out.Resize(n, n);
  std::fill(out.Data.begin(), out.Data.end(), 0.0);
  for (int i = 0; i < n; ++i)
    out.At(i, i) = 1;
}

void Inverse(const TArray& m, TArray& out) {
  TLuMatrix lu;
  Factor(m, false, "matrix", lu);
  Identity(m.Rows, out);
  // Solving in place against each column of the identity leaves column j of the inverse there.
  for (int j = 0; j < m.Cols; ++j)
    lu.Solve(out.Data.data() + static_cast<size_t>(j) * out.Rows);
}

} // namespace

void MatrixProduct(TDoubleFunc multiply, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &a && &out != &b && "a product may not overwrite its operand");
  // A scalar on either side is the element-wise product, as 2 * A is in MATLAB, and then the sizes
  // need not agree.
  if (a.IsScalar() || b.IsScalar())
    return ElementWise(multiply, TFastOp::Multiply, a, b, out);
  if (a.Cols != b.Rows)
    InnerSizesDisagree(a, "*", b);
  Product(multiply, a, b, out);
}

// x * b = a is b' * x' = a': each row of a solved against the factors of b'.
void MatrixRightDivide(TDoubleFunc divide, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &a && &out != &b && "a quotient may not overwrite its operand");
  if (b.IsScalar())
    return ElementWise(divide, TFastOp::Divide, a, b, out);
  // A scalar a over a larger square b fails the inner-size check below, since only a scalar
  // divisor goes element-wise.
  RequireSquareDivisor(b);
  if (a.Cols != b.Cols)
    InnerSizesDisagree(a, "/", b);
  TLuMatrix lu;
  Factor(b, true, "divisor", lu);
  out.Resize(a.Rows, a.Cols);
  // One buffer serves every row: each is copied out, solved in place against the factors of b',
  // and copied back.
  std::vector<double> row(a.Cols);
  for (int r = 0; r < a.Rows; ++r) {
    for (int c = 0; c < a.Cols; ++c)
      row[c] = a.At(r, c);
    lu.Solve(row.data());
    for (int c = 0; c < a.Cols; ++c)
      out.At(r, c) = row[c];
  }
}

void MatrixLeftDivide(TDoubleFunc divide, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &a && &out != &b && "a quotient may not overwrite its operand");
  if (a.IsScalar())
    return ElementWise(divide, TFastOp::Divide, b, a, out);
  RequireSquareDivisor(a);
  if (a.Rows != b.Rows)
    InnerSizesDisagree(a, "\\", b);
  TLuMatrix lu;
  Factor(a, false, "divisor", lu);
  // Starting from a copy of b, each column is solved in place, giving a column of the quotient.
  out = b;
  for (int c = 0; c < b.Cols; ++c)
    lu.Solve(out.Data.data() + static_cast<size_t>(c) * out.Rows);
}

// By repeated squaring; a negative power is that power of the inverse, as MATLAB takes it.
void MatrixPower(TDoubleFunc power, const TArray& a, const TArray& b, TArray& out) {
  assert(&out != &a && &out != &b && "a power may not overwrite its operand");
  if (a.IsScalar() && b.IsScalar()) {
    out.Resize(1, 1);
    out.Data[0] = Call(power, a.Data[0], b.Data[0]);
    return;
  }
  if (!b.IsScalar())
    throw EArrayError("the power " + SizeText(b) +
                      " is not a scalar: ^ takes a square matrix to a whole power (.^ takes "
                      "each element)");
  if (a.Rows != a.Cols)
    throw EArrayError("the matrix " + SizeText(a) +
                      " is not square: ^ takes a square matrix to a whole power (.^ takes each "
                      "element)");
  const double p = b.Data[0];
  if (!IsWhole(p))
    throw EArrayError("the power " + NumberText(p) +
                      " is not a whole number: the simulator takes a matrix only to a whole "
                      "power");
  TArray base, next;
  if (p < 0)
    Inverse(a, base);
  else
    base = a;
  // The result starts at the identity, so a power of 0 gives it without entering the loop.
  Identity(a.Rows, out);
  // left halves each step: for p = 5, left 5 is odd so out becomes base and base is squared, left
  // 2 squares base again to base^4, and left 1 multiplies it in, giving base^5. A negative p has
  // already inverted a, so the loop uses fabs(p).
  for (double left = std::fabs(p); left >= 1; left = std::floor(left / 2)) {
    if (std::fmod(left, 2) == 1) {
      // Product is called directly with the plain multiply rather than the routine passed in, and
      // the swap trades out and next so that next's storage serves the following step.
      Product(FuncMultiply, out, base, next);
      std::swap(out, next);
    }
    if (left >= 2) {
      Product(FuncMultiply, base, base, next);
      std::swap(base, next);
    }
  }
}
