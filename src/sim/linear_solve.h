#pragma once
// Dense LU factorisation with partial pivoting, for the implicit solvers' Newton matrices.
#include <cstddef>
#include <vector>

class TLuMatrix {
public:
  explicit TLuMatrix(int n = 0) { Resize(n); }
  void Resize(int n);
  int Size() const { return FN; }
  // Row-major storage the caller fills before Factor.
  double& At(int row, int col) { return FA[static_cast<std::size_t>(row) * FN + col]; }
  // False when the matrix is singular.
  bool Factor();
  // Overwrites b with the solution of A x = b.
  void Solve(double* b) const;

private:
  int FN = 0;
  std::vector<double> FA;
  std::vector<int> FPivot;
};
