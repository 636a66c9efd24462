#pragma once
// A compiled expression: its records in evaluation order, each operand a plain address.
#include "expr/expr_word.h"

#include <memory>

// The records First to Last are evaluated in order and the last gives the value; after them lie
// the records of operands evaluated on demand, which only their consumer runs.
struct TCompiledChain {
  std::unique_ptr<TExpressionRec[]> Records;
  int Count = 0;  // every record
  int Length = 0; // the records evaluated in order

  TExpressionRec* First() const { return Length ? &Records[0] : nullptr; }
  TExpressionRec* Last() const { return Length ? &Records[Length - 1] : nullptr; }
};
