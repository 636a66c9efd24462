#pragma once
// Evaluating a compiled chain outside the plan's program. Internal to the simulation layer.
#include "expr/compiled_chain.h"
#include "expr/expr_error.h"

#include <string>

inline double Evaluate(TExpressionRec* first, TExpressionRec* last) {
  for (TExpressionRec* rec = first;; ++rec) {
    rec->Oper(rec);
    if (rec == last)
      return rec->Res;
  }
}

inline std::string WithoutPrefix(std::string message) {
  if (message.starts_with(MathError))
    message.erase(0, MathError.size());
  return message;
}

// The chain's value; false, with the reason, when evaluating it raises an error.
inline bool EvaluateGuarded(const TCompiledChain& chain, double& value, std::string& why) {
  try {
    value = Evaluate(chain.First(), chain.Last());
    return true;
  } catch (const EParserException& e) {
    why = WithoutPrefix(e.what());
    return false;
  }
}
