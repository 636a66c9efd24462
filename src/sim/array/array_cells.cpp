// The toolbox's cell shifts (leftcells, rightcells, upcells, downcells), setdiagon and
// symmetricmat.
#include "sim/array/array_function_list.h"
#include "sim/array/array_support.h"

#include <algorithm>
#include <string>

using namespace array_support;

namespace {

// a shifted by (down, right) cells: out(r, c) = a(r - down, c - right); a cell whose source
// lies outside a takes the edge value, v(c) along a row edge or v(r) along a column edge.
void Shift(const TArray* const* args, const char* name, int down, int right, TArray& out) {
  const TArray& a = *args[0];
  const TArray& v = *args[1];
  const int edge = down != 0 ? a.Cols : a.Rows;
  if (!v.IsScalar() && !(v.IsVector() && v.Count() == edge))
    throw EArrayError(std::string(name) + " fills an edge of " + std::to_string(edge) +
                      " cells: it takes a scalar or " + std::to_string(edge) + " values, not a " +
                      SizeText(v) + " array");
  out.Resize(a.Rows, a.Cols);
  for (int c = 0; c < a.Cols; ++c)
    for (int r = 0; r < a.Rows; ++r) {
      const int fromRow = r - down, fromCol = c - right;
      if (fromRow >= 0 && fromRow < a.Rows && fromCol >= 0 && fromCol < a.Cols)
        out.At(r, c) = a.At(fromRow, fromCol);
      else
        out.At(r, c) = v.IsScalar() ? v.Data[0] : v.Data[down != 0 ? c : r];
    }
}

} // namespace

namespace array_functions {

void LeftCells(const TArray* const* args, int, TArray& out) {
  Shift(args, "leftcells", 0, -1, out);
}
void RightCells(const TArray* const* args, int, TArray& out) {
  Shift(args, "rightcells", 0, 1, out);
}
void UpCells(const TArray* const* args, int, TArray& out) {
  Shift(args, "upcells", -1, 0, out);
}
void DownCells(const TArray* const* args, int, TArray& out) {
  Shift(args, "downcells", 1, 0, out);
}

void SetDiagOn(const TArray* const* args, int, TArray& out) {
  const double v = ScalarArgument(*args[1], "setdiagon", "a scalar as the diagonal's value");
  out = *args[0];
  for (int i = 0; i < std::min(out.Rows, out.Cols); ++i)
    out.At(i, i) = v;
}

// Each cell above the diagonal takes the value of its mirror cell below it.
void SymmetricMat(const TArray* const* args, int, TArray& out) {
  const TArray& a = *args[0];
  if (a.Rows != a.Cols)
    throw EArrayError("symmetricmat takes a square matrix, not a " + SizeText(a) + " one");
  out = a;
  for (int c = 1; c < a.Cols; ++c)
    for (int r = 0; r < c; ++r)
      out.At(r, c) = a.At(c, r);
}

} // namespace array_functions
