#pragma once
// MATLAB's operators on arrays. Every element's value comes from the dialect's scalar routine
// (so a division by zero stops a run here just as in a scalar model); sizes follow MATLAB:
// equal sizes, a scalar against anything, and a row against a column (or a vector against a
// matrix of matching rows or columns) expanded. Anything else throws EArrayError naming both
// sizes, e.g. "sizes 3x1 and 2x1 do not agree".
#include "expr/expr_word.h"
#include "sim/array/array_value.h"

// The arithmetic that the evaluator does in line before falling back to the routine for a
// result that is not finite (the routine knows whether that is an error or a NaN passed on).
enum class TFastOp { None, Add, Subtract, Multiply, Divide };

// out(i) = routine(a(i), b(i)) with expansion. out may not be a or b.
void ElementWise(TDoubleFunc routine, TFastOp fast, const TArray& a, const TArray& b, TArray& out);
// out(i) = routine(a(i)).
void ElementWise(TDoubleFunc routine, const TArray& a, TArray& out);
// out(i) = iif(c(i), a(i), b(i)) with expansion of all three.
void Choose(const TArray& c, const TArray& a, const TArray& b, TArray& out);

// a * b: a matrix product, or element-wise when either is a scalar (multiply is the scalar
// routine). Inner sizes must agree.
void MatrixProduct(TDoubleFunc multiply, const TArray& a, const TArray& b, TArray& out);
// a / b: element-wise when b is a scalar; x with x*b = a when b is square; else an error.
void MatrixRightDivide(TDoubleFunc divide, const TArray& a, const TArray& b, TArray& out);
// a \ b: element-wise when a is a scalar; x with a*x = b when a is square; else an error.
void MatrixLeftDivide(TDoubleFunc divide, const TArray& a, const TArray& b, TArray& out);
// a ^ b: the scalar routine for two scalars; a square matrix to a whole power; else an error.
void MatrixPower(TDoubleFunc power, const TArray& a, const TArray& b, TArray& out);
void Transpose(const TArray& a, TArray& out);

// a:s:b as MATLAB counts it (a row; empty when it runs the wrong way, an error for s = 0 or a
// NaN bound).
void Range(double a, double s, double b, TArray& out);
// [a b; c d]: each row's parts side by side, the rows stacked; empty parts are skipped. Parts
// whose rows (in a row) or columns (between rows) differ are an error naming both sizes.
void Concatenate(const std::vector<std::vector<const TArray*>>& rows, TArray& out);

// Indexing, with 1-based indices held as doubles; a null index is ":" (everything).
// X(i): the elements at the linear indices, shaped as MATLAB shapes them (a vector index into a
// vector keeps the vector's orientation; X(:) is a column).
void IndexLinear(const TArray& x, const TArray* index, TArray& out);
// X(i, j).
void Index2(const TArray& x, const TArray* rows, const TArray* cols, TArray& out);
// X(i) = v and X(i, j) = v, v a scalar or of the indexed size; growing X as MATLAB does.
void AssignLinear(TArray& x, const TArray* index, const TArray& v);
void Assign2(TArray& x, const TArray* rows, const TArray* cols, const TArray& v);

// Whether every element is nonzero (and the array not empty): MATLAB's truth of a condition.
bool IsTrue(const TArray& a);
