/*
 * Factor overwrites the row-major matrix with unit lower and upper triangles, choosing the largest
 * pivot per column and recording each row swap in FPivot. Solve replays those swaps on b, then
 * does forward and back substitution. Factor must have returned true first.
 */
#include "sim/linear_solve.h"

#include <cmath>
#include <utility>

void TLuMatrix::Resize(int n) {
  FN = n;
  FA.assign(static_cast<size_t>(n) * n, 0.0);
  FPivot.assign(n, 0);
}

bool TLuMatrix::Factor() {
  for (int k = 0; k < FN; ++k) {
    int p = k;
    for (int i = k + 1; i < FN; ++i)
      if (std::fabs(At(i, k)) > std::fabs(At(p, k)))
        p = i;
    FPivot[k] = p;
    if (At(p, k) == 0)
      return false;
    if (p != k)
      for (int j = 0; j < FN; ++j)
        std::swap(At(k, j), At(p, j));
    const double inv = 1.0 / At(k, k);
    for (int i = k + 1; i < FN; ++i) {
      const double l = At(i, k) * inv;
      At(i, k) = l;
      if (l == 0)
        continue;
      for (int j = k + 1; j < FN; ++j)
        At(i, j) -= l * At(k, j);
    }
  }
  return true;
}

void TLuMatrix::Solve(double* b) const {
  const auto a = [this](int i, int j) { return FA[static_cast<size_t>(i) * FN + j]; };
  // Swaps run in the order Factor made them.
  for (int k = 0; k < FN; ++k)
    std::swap(b[k], b[FPivot[k]]);
  for (int i = 1; i < FN; ++i)
    for (int j = 0; j < i; ++j)
      b[i] -= a(i, j) * b[j];
  for (int i = FN - 1; i >= 0; --i) {
    for (int j = i + 1; j < FN; ++j)
      b[i] -= a(i, j) * b[j];
    b[i] /= a(i, i);
  }
}
