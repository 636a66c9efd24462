#pragma once
// A compiled expression: its records in evaluation order, each operand a plain address.
#include "expr/expr_word.h"

#include <memory>

struct TCompiledChain {
  std::unique_ptr<TExpressionRec[]> Records;
  int Count = 0;

  TExpressionRec* First() const { return Count ? &Records[0] : nullptr; }
  TExpressionRec* Last() const { return Count ? &Records[Count - 1] : nullptr; }
};
