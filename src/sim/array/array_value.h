#pragma once
// A value of the simulator's MATLAB language: a matrix of doubles kept column by column, as
// MATLAB keeps it. A scalar is 1x1, the empty matrix 0x0.
#include <stdexcept>
#include <string>
#include <vector>

struct TArray {
  int Rows = 0, Cols = 0;
  std::vector<double> Data; // element (r, c), counted from 0, at Data[c * Rows + r]

  TArray() = default;
  TArray(int rows, int cols, double fill = 0)
      : Rows(rows), Cols(cols), Data(static_cast<size_t>(rows) * cols, fill) {}
  static TArray Scalar(double value) { return TArray(1, 1, value); }

  int Count() const { return Rows * Cols; }
  bool IsScalar() const { return Rows == 1 && Cols == 1; }
  bool IsEmpty() const { return Rows == 0 || Cols == 0; }
  bool IsVector() const { return Rows == 1 || Cols == 1; }
  double& At(int r, int c) { return Data[static_cast<size_t>(c) * Rows + r]; }
  double At(int r, int c) const { return Data[static_cast<size_t>(c) * Rows + r]; }
  // Takes the size; the elements are left as they are (callers overwrite them). Reuses the
  // storage, so a value evaluated again at the same size allocates nothing.
  void Resize(int rows, int cols) {
    Rows = rows;
    Cols = cols;
    Data.resize(static_cast<size_t>(rows) * cols);
  }
};

// "3x1", as MATLAB writes a size.
inline std::string SizeText(int rows, int cols) {
  return std::to_string(rows) + "x" + std::to_string(cols);
}
inline std::string SizeText(const TArray& a) {
  return SizeText(a.Rows, a.Cols);
}

// What stops an evaluation: sizes that do not agree, an index out of range, a function given the
// wrong arguments. The message says what, without the line; the caller adds where.
class EArrayError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
