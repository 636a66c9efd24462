// Compiling steps 2 and 3: checks and rewriting of the token list, then string words.
#include "expr/compiler.h"

#include "expr/parser.h"

#include <typeinfo>

namespace {

bool IsSign(const TExprWord* w) {
  return w->Name() == "-" || w->Name() == "+";
}

bool IsNotWord(const TExprWord* w) {
  return w->Name() == "not" && w->IsOper();
}

bool IsExactly(const TExprWord* w, const std::type_info& type) {
  return typeid(*w) == type;
}

} // namespace

// CheckAndRewrite: Check over the whole list, then each position from left to right.
void TExprCompiler::CheckAndRewrite() {
  FTokens.Check();
  for (int i = 0; i < FTokens.Count(); ++i) {
    RewriteSigns(i);
    RewriteNots(i);
    if (i < FTokens.Count())
      CheckNeighbours(i);
  }
}

bool TExprCompiler::IsSignOperandPosition(int i) const {
  if (i == 0)
    return true;
  const TExprWord* prev = FTokens[i - 1];
  return FTokens.IsComma(i - 1) || FTokens.IsLeftBracket(i - 1) ||
         (prev->IsOper() && prev->NFunctionArg() == 2);
}

bool TExprCompiler::IsNotOperandPosition(int i) const {
  return i == 0 || FTokens.IsLeftBracket(i - 1) || FTokens[i - 1]->IsOper();
}

// A run of signs at an operand position becomes one unary sign.
void TExprCompiler::RewriteSigns(int i) {
  if (i >= FTokens.Count() || !IsSign(FTokens[i]) || !IsSignOperandPosition(i))
    return;
  int end = i;
  int minus = 0;
  for (; end < FTokens.Count() && IsSign(FTokens[end]); ++end)
    minus += FTokens[end]->Name() == "-";
  TExprWord* unary = FParser.WordsList.Find(minus % 2 ? "-@" : "+@");
  if (!unary)
    return;
  FTokens.Erase(i + 1, end);
  FTokens.Put(i, unary);
}

// A run of "not" at an operand position: even runs vanish, odd ones shrink to one.
void TExprCompiler::RewriteNots(int i) {
  if (i >= FTokens.Count() || !IsNotWord(FTokens[i]) || !IsNotOperandPosition(i))
    return;
  int end = i;
  while (end < FTokens.Count() && IsNotWord(FTokens[end]))
    ++end;
  FTokens.Erase((end - i) % 2 ? i + 1 : i, end);
}

// The neighbour rules at position i, and "^" before a whole literal becoming "^@".
void TExprCompiler::CheckNeighbours(int i) {
  TExprWord* w = FTokens[i];
  TExprWord* next = i + 1 < FTokens.Count() ? FTokens[i + 1] : nullptr;
  if (w->isVariable() && next && next->isVariable())
    throw EParserException(MathError + w->Name() + " two space limited variables/constants");
  if (w->isVariable() && next && next->IsFunction() && !next->IsOper())
    throw EParserException(MathError + w->Name() + " no operand between a constant and function");
  if (IsExactly(w, typeid(TGeneratedVariable)) && next && FTokens.IsLeftBracket(i + 1))
    throw EParserException(MathError + w->Name() + " is an unknown function");
  if (FTokens.IsLeftBracket(i) && (!next || FTokens.IsRightBracket(i + 1)))
    throw EParserException(MathError + "Empty brackets ()");
  if (FTokens.IsRightBracket(i) && next && FTokens.IsLeftBracket(i + 1))
    throw EParserException(MathError + "Missing operand between )(");
  if (FTokens.IsRightBracket(i) && next && next->isVariable())
    throw EParserException(MathError + "Missing operand between ) and constant/variable");
  if (FTokens.IsLeftBracket(i) && i > 0 && FTokens[i - 1]->isVariable())
    throw EParserException(MathError + "Missing operand between constant/variable and (");
  if (w->Name() == "^" && next && IsExactly(next, typeid(TDoubleConstant)) &&
      next->Name().find(FParser.FDecimSeparator) == std::string::npos) {
    if (TExprWord* intPower = FParser.WordsList.Find("^@"))
      FTokens.Put(i, intPower);
  }
}

// CombineStrings: from the second-to-last token down, strings join their function or operator.
void TExprCompiler::CombineStrings() {
  for (int k = FTokens.Count() - 2; k >= 0; --k) {
    if (k + 1 >= FTokens.Count() || FTokens[k]->VarType() != vtString)
      continue;
    const bool rightString = k + 2 < FTokens.Count() && FTokens[k + 2]->VarType() == vtString;
    auto* templ = k >= 2 ? dynamic_cast<TSimpleStringFunction*>(FTokens[k - 2]) : nullptr;
    if (templ) {
      // f ( s1 , s2 ) or f ( s1 )
      const int last = rightString ? k + 3 : k + 1;
      if (last >= FTokens.Count())
        RaiseSyntaxError();
      TExprWord* right = rightString ? FTokens[k + 2] : nullptr;
      std::unique_ptr<TExprWord> made;
      if (templ->CanVary())
        made = std::make_unique<TVaryingStringFunction>(templ->Name(), templ->Description(),
                                                        templ->StringFunc(), FTokens[k], right);
      else
        made = std::make_unique<TSimpleStringFunction>(templ->Name(), templ->Description(),
                                                       templ->StringFunc(), FTokens[k], right);
      TExprWord* word = AddConstant(std::move(made));
      FTokens.Erase(k - 1, last + 1);
      FTokens.Put(k - 2, word);
      k -= 2;
      continue;
    }
    if (!rightString)
      continue;
    TExprWord* word = AddConstant(
        std::make_unique<TLogicalStringOper>(FTokens[k + 1]->Name(), FTokens[k], FTokens[k + 2]));
    FTokens.Erase(k + 1, k + 3);
    FTokens.Put(k, word);
  }
}
