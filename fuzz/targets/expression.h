#pragma once
// The expression compiler and evaluator, in the MATLAB dialect (with MATLAB's routines or the
// base dialect's) and in the parser's own syntax: a text either compiles and then evaluates, or
// fails with the parser's error.
#include "fuzz_common.h"

#include "expr/matlab_parser.h"

#include <string>
#include <string_view>

inline void FuzzExpression(std::string_view data) {
  const unsigned options = TakeByte(data);
  const std::string text(data);
  double x = 0.5, y = -2, t = 1e300;
  {
    TMATLABParser parser(options & 4 ? drBase : drMATLAB);
    parser.SetOptimize(options & 1);
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    parser.DefineVariable("t", &t);
    try {
      const int i = parser.AddExpression(text);
      if (i >= 0) {
        (void)parser.AsFloat(i);
        (void)parser.AsString(i);
        (void)parser.AsBoolean(i);
      }
    } catch (const EParserException&) {
    }
    try {
      parser.AddExpressionNoCheck(text);
    } catch (const EParserException&) {
    }
  }
  {
    TExpressionParser parser;
    parser.SetOptimize(options & 2);
    parser.DefineVariable("x", &x);
    try {
      (void)parser.Evaluate(text);
    } catch (const EParserException&) {
    }
  }
  (void)TranslateMATLAB(text);
}
