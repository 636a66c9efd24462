#pragma once
// What the array operators and functions share: calling a scalar routine on plain numbers, the
// size rules of expansion, the largest array, and the texts of their messages.
#include "expr/expr_word.h"
#include "sim/array/array_value.h"

#include <string>

namespace array_support {

// The scalar routine on one or two plain numbers, through a scratch record.
inline double Call(TDoubleFunc routine, double a) {
  TExpressionRec rec;
  rec.NArgs = 1;
  rec.Args[0] = &a;
  routine(&rec);
  return rec.Res;
}
inline double Call(TDoubleFunc routine, double a, double b) {
  TExpressionRec rec;
  rec.NArgs = 2;
  rec.Args[0] = &a;
  rec.Args[1] = &b;
  routine(&rec);
  return rec.Res;
}

// The size of a and b expanded against each other, as MATLAB expands: per dimension equal, or
// one of them 1. Throws "sizes 3x1 and 2x1 do not agree".
void ExpandedSize(const TArray& a, const TArray& b, int& rows, int& cols);
// The same for a size already expanded (of two of three operands) against b.
void ExpandedSize(int aRows, int aCols, const TArray& b, int& rows, int& cols);
// where follows the message: " side by side".
[[noreturn]] void SizesDisagree(int aRows, int aCols, int bRows, int bCols,
                                const std::string& where = {});

// Makes out rows x cols after checking that the array fits in memory: a size from a model's
// numbers (zeros(1e6), 1:1e12) must give a message, not exhaust the machine.
void ResizeChecked(TArray& out, double rows, double cols);

// A number as a message shows it: "4", "1.5", "NaN".
std::string NumberText(double v);

// Whether v is a finite whole number.
bool IsWhole(double v);

} // namespace array_support
