// Indexing of arrays as MATLAB indexes: reading X(i) and X(i, j), and assigning to them, which
// grows X or, with [], deletes elements.
#include "sim/array/array_ops.h"
#include "sim/array/array_support.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

using namespace array_support;

namespace {

// The largest element of the index, every element checked to be a positive whole number; 0 for
// an empty index.
double LargestIndex(const TArray& index) {
  double largest = 0;
  for (double v : index.Data) {
    if (!(v >= 1 && IsWhole(v)))
      throw EArrayError("index " + NumberText(v) + " is not a positive whole number");
    largest = std::max(largest, v);
  }
  return largest;
}

// Checks the index (null is ":") against an extent of x and gives its number of elements.
int CheckedCount(const TArray* index, int extent, const TArray& x) {
  if (!index)
    return extent;
  const double largest = LargestIndex(*index);
  if (largest > extent)
    throw EArrayError("index " + NumberText(largest) + " is out of range (" + SizeText(x) + ")");
  return index->Count();
}

// The 0-based position that element k of a checked index names.
int Position(const TArray* index, int k) {
  return index ? static_cast<int>(index->Data[k]) - 1 : k;
}

// x at least rows x cols, the elements kept at their (row, column) and the new ones 0.
void Grow(TArray& x, double rows, double cols) {
  rows = std::max<double>(rows, x.Rows);
  cols = std::max<double>(cols, x.Cols);
  if (rows == x.Rows && cols == x.Cols)
    return;
  TArray grown;
  ResizeChecked(grown, rows, cols);
  std::fill(grown.Data.begin(), grown.Data.end(), 0.0);
  for (int c = 0; c < x.Cols; ++c)
    for (int r = 0; r < x.Rows; ++r)
      grown.At(r, c) = x.At(r, c);
  x = std::move(grown);
}

// Whether the index names every position 1 to extent (":" does).
bool CoversAll(const TArray* index, int extent) {
  if (!index)
    return true;
  std::vector<bool> named(extent, false);
  for (double v : index->Data)
    if (v >= 1 && v <= extent && IsWhole(v))
      named[static_cast<int>(v) - 1] = true;
  return std::all_of(named.begin(), named.end(), [](bool b) { return b; });
}

// The elements, rows or columns the index names removed from a sequence of count.
std::vector<bool> Deleted(const TArray* index, int count, const TArray& x) {
  CheckedCount(index, count, x);
  std::vector<bool> deleted(count, index == nullptr);
  if (index)
    for (double v : index->Data)
      deleted[static_cast<int>(v) - 1] = true;
  return deleted;
}

int CountKept(const std::vector<bool>& deleted) {
  return static_cast<int>(std::count(deleted.begin(), deleted.end(), false));
}

// X(i) = []: what is left is a row, or a column when X was one.
void DeleteLinear(TArray& x, const TArray* index) {
  const std::vector<bool> deleted = Deleted(index, x.Count(), x);
  const int kept = CountKept(deleted);
  if (kept == x.Count())
    return;
  int k = 0;
  for (int i = 0; i < x.Count(); ++i)
    if (!deleted[i])
      x.Data[k++] = x.Data[i];
  if (x.Cols == 1 && x.Rows != 1)
    x.Resize(kept, 1);
  else
    x.Resize(1, kept);
}

// X(i, :) = [] or X(:, j) = [].
void DeleteRowsOrColumns(TArray& x, const TArray* rows, const TArray* cols) {
  const bool byRows = CoversAll(cols, x.Cols);
  if (!byRows && !CoversAll(rows, x.Rows))
    throw EArrayError("X(i, j) = [] deletes whole rows or columns only: one index must be ':'");
  const std::vector<bool> deleted = byRows ? Deleted(rows, x.Rows, x) : Deleted(cols, x.Cols, x);
  TArray kept(byRows ? CountKept(deleted) : x.Rows, byRows ? x.Cols : CountKept(deleted));
  for (int c = 0, keptCol = 0; c < x.Cols; ++c) {
    if (!byRows && deleted[c])
      continue;
    for (int r = 0, keptRow = 0; r < x.Rows; ++r)
      if (!byRows || !deleted[r])
        kept.At(keptRow++, keptCol) = x.At(r, c);
    ++keptCol;
  }
  x = std::move(kept);
}

// The size a growing linear assignment gives x, as MATLAB grows a vector.
void GrowLinear(TArray& x, double largest) {
  if (largest <= x.Count())
    return;
  if (x.Rows == 1 || x.IsEmpty())
    ResizeChecked(x, 1, largest);
  else if (x.Cols == 1)
    ResizeChecked(x, largest, 1);
  else
    throw EArrayError("index " + NumberText(largest) + " is out of range (" + SizeText(x) + ")");
}

// Whether the sizes agree once their extents of 1 are left out, as MATLAB compares the two
// sides of an assignment.
bool SameExtents(int rows, int cols, const TArray& v) {
  int a[2], b[2], na = 0, nb = 0;
  for (int e : {rows, cols})
    if (e != 1)
      a[na++] = e;
  for (int e : {v.Rows, v.Cols})
    if (e != 1)
      b[nb++] = e;
  return std::equal(a, a + na, b, b + nb);
}

} // namespace

void IndexLinear(const TArray& x, const TArray* index, TArray& out) {
  assert(&out != &x && &out != index && "an index may not overwrite its operand");
  const int n = CheckedCount(index, x.Count(), x);
  if (!index)
    out.Resize(n, 1);
  else if (x.IsVector() && !x.IsScalar() && index->IsVector())
    out.Resize(x.Rows == 1 ? 1 : n, x.Rows == 1 ? n : 1);
  else
    out.Resize(index->Rows, index->Cols);
  for (int k = 0; k < n; ++k)
    out.Data[k] = x.Data[Position(index, k)];
}

void Index2(const TArray& x, const TArray* rows, const TArray* cols, TArray& out) {
  assert(&out != &x && &out != rows && &out != cols && "an index may not overwrite its operand");
  const int nr = CheckedCount(rows, x.Rows, x);
  const int nc = CheckedCount(cols, x.Cols, x);
  out.Resize(nr, nc);
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i)
      out.At(i, j) = x.At(Position(rows, i), Position(cols, j));
}

void AssignLinear(TArray& x, const TArray* index, const TArray& v) {
  if (&v == &x || index == &x) { // X(X) = X: the operands as they were before
    const TArray value = v, at = index ? *index : TArray();
    return AssignLinear(x, index ? &at : nullptr, value);
  }
  if (v.Rows == 0 && v.Cols == 0 && !(index && index->IsEmpty()))
    return DeleteLinear(x, index);
  const double largest = index ? LargestIndex(*index) : 0;
  const int n = index ? index->Count() : x.Count();
  if (!v.IsScalar() && v.Count() != n)
    SizesDisagree(index ? index->Rows : x.Rows, index ? index->Cols : x.Cols, v.Rows, v.Cols);
  const int before = x.Count();
  GrowLinear(x, largest);
  std::fill(x.Data.begin() + before, x.Data.end(), 0.0);
  for (int k = 0; k < n; ++k)
    x.Data[Position(index, k)] = v.IsScalar() ? v.Data[0] : v.Data[k];
}

void Assign2(TArray& x, const TArray* rows, const TArray* cols, const TArray& v) {
  if (&v == &x || rows == &x || cols == &x) {
    const TArray value = v, r = rows ? *rows : TArray(), c = cols ? *cols : TArray();
    return Assign2(x, rows ? &r : nullptr, cols ? &c : nullptr, value);
  }
  const bool nothingIndexed = (rows && rows->IsEmpty()) || (cols && cols->IsEmpty());
  if (v.Rows == 0 && v.Cols == 0 && !nothingIndexed)
    return DeleteRowsOrColumns(x, rows, cols);
  // ":" along an extent that x does not have yet takes the extent from v
  int nr = rows ? rows->Count() : x.Rows;
  int nc = cols ? cols->Count() : x.Cols;
  if (!rows && !cols && x.IsEmpty()) {
    nr = v.Rows;
    nc = v.Cols;
  } else if (!rows && x.Rows == 0) {
    nr = nc == 1 ? v.Count() : v.Rows;
  } else if (!cols && x.Cols == 0) {
    nc = nr == 1 ? v.Count() : v.Cols;
  }
  if (!v.IsScalar() && !SameExtents(nr, nc, v))
    SizesDisagree(nr, nc, v.Rows, v.Cols);
  Grow(x, rows ? LargestIndex(*rows) : nr, cols ? LargestIndex(*cols) : nc);
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i)
      x.At(Position(rows, i), Position(cols, j)) = v.IsScalar() ? v.Data[0] : v.Data[j * nr + i];
}
