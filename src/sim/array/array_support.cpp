// The shared size rules and message texts of the array operators and functions.
#include "sim/array/array_support.h"

#include <cmath>
#include <cstdio>

namespace array_support {

namespace {

// 512 MB of doubles: far beyond any model's need, well within a desktop's memory.
constexpr double MaxElements = 1 << 26;

// One dimension of an expansion, or -1 when the two do not agree.
int ExpandedExtent(int a, int b) {
  if (a == b || b == 1)
    return a;
  if (a == 1)
    return b;
  return -1;
}

} // namespace

void SizesDisagree(int aRows, int aCols, int bRows, int bCols, const std::string& where) {
  throw EArrayError("sizes " + SizeText(aRows, aCols) + " and " + SizeText(bRows, bCols) +
                    " do not agree" + where);
}

void ExpandedSize(int aRows, int aCols, const TArray& b, int& rows, int& cols) {
  rows = ExpandedExtent(aRows, b.Rows);
  cols = ExpandedExtent(aCols, b.Cols);
  if (rows < 0 || cols < 0)
    SizesDisagree(aRows, aCols, b.Rows, b.Cols);
}

void ExpandedSize(const TArray& a, const TArray& b, int& rows, int& cols) {
  ExpandedSize(a.Rows, a.Cols, b, rows, cols);
}

void ResizeChecked(TArray& out, double rows, double cols) {
  if (rows > MaxElements || cols > MaxElements || rows * cols > MaxElements)
    throw EArrayError("an array of " + NumberText(rows) + "x" + NumberText(cols) +
                      " elements is too large");
  out.Resize(static_cast<int>(rows), static_cast<int>(cols));
}

std::string NumberText(double v) {
  if (std::isnan(v))
    return "NaN";
  if (std::isinf(v))
    return v > 0 ? "Inf" : "-Inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

bool IsWhole(double v) {
  return std::isfinite(v) && std::trunc(v) == v;
}

} // namespace array_support
