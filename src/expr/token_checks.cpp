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

// CheckAndRewrite: Check over the whole list, then each position from left to right. A word is
// read at position r and written back at w <= r, so that shortening a run moves no other word.
void TExprCompiler::CheckAndRewrite() {
  FTokens.Check();
  int w = 0;
  for (int r = 0; r < FTokens.Count(); ++r, ++w) {
    r = RewriteNots(w, RewriteSigns(w, r));
    if (r >= FTokens.Count())
      break;
    FTokens.Put(w, CheckNeighbours(w, r));
  }
  FTokens.Erase(w, FTokens.Count());
}

// After a prefix operator too, so that ~-x is not(-x).
bool TExprCompiler::IsSignOperandPosition(int w) const {
  if (w == 0)
    return true;
  return FTokens.IsComma(w - 1) || FTokens.IsLeftBracket(w - 1) || FTokens[w - 1]->IsOper();
}

bool TExprCompiler::IsNotOperandPosition(int w) const {
  return w == 0 || FTokens.IsLeftBracket(w - 1) || FTokens[w - 1]->IsOper();
}

// A run of signs at an operand position becomes one unary sign, read next in the run's place.
int TExprCompiler::RewriteSigns(int w, int r) {
  if (!IsSign(FTokens[r]) || !IsSignOperandPosition(w))
    return r;
  int end = r;
  int minus = 0;
  for (; end < FTokens.Count() && IsSign(FTokens[end]); ++end)
    minus += FTokens[end]->Name() == "-";
  TExprWord* unary = FParser.WordsList.Find(minus % 2 ? "-@" : "+@");
  if (!unary)
    return r;
  FTokens.Put(end - 1, unary);
  return end - 1;
}

// A run of "not" at an operand position: even runs vanish, odd ones shrink to one.
int TExprCompiler::RewriteNots(int w, int r) {
  if (!IsNotWord(FTokens[r]) || !IsNotOperandPosition(w))
    return r;
  int end = r;
  while (end < FTokens.Count() && IsNotWord(FTokens[end]))
    ++end;
  return (end - r) % 2 ? end - 1 : end;
}

// The neighbour rules for the word read at r, whose left neighbour is already written at w - 1;
// "^" before a whole literal becomes "^@". Returns the word to write.
TExprWord* TExprCompiler::CheckNeighbours(int w, int r) const {
  TExprWord* word = FTokens[r];
  TExprWord* next = r + 1 < FTokens.Count() ? FTokens[r + 1] : nullptr;
  if (word->isVariable() && next && next->isVariable())
    throw EParserException(MathError + word->Name() + " two space limited variables/constants");
  if (word->isVariable() && next && next->IsFunction() && !next->IsOper())
    throw EParserException(MathError + word->Name() +
                           " no operand between a constant and function");
  if (IsExactly(word, typeid(TGeneratedVariable)) && next && FTokens.IsLeftBracket(r + 1))
    throw EParserException(MathError + word->Name() + " is an unknown function");
  if (FTokens.IsLeftBracket(r) && (!next || FTokens.IsRightBracket(r + 1)))
    throw EParserException(MathError + "Empty brackets ()");
  if (FTokens.IsRightBracket(r) && next && FTokens.IsLeftBracket(r + 1))
    throw EParserException(MathError + "Missing operand between )(");
  if (FTokens.IsRightBracket(r) && next && next->isVariable())
    throw EParserException(MathError + "Missing operand between ) and constant/variable");
  if (FTokens.IsLeftBracket(r) && w > 0 && FTokens[w - 1]->isVariable())
    throw EParserException(MathError + "Missing operand between constant/variable and (");
  if (word->Name() == "^" && next && IsExactly(next, typeid(TDoubleConstant)) &&
      next->Name().find(FParser.FDecimSeparator) == std::string::npos) {
    if (TExprWord* intPower = FParser.WordsList.Find("^@"))
      return intPower;
  }
  return word;
}

// CombineStrings: from the second-to-last token down, strings join their function or operator.
// The words already passed lie at the end of the list from position w on, so a join moves no
// other word.
void TExprCompiler::CombineStrings() {
  const int count = FTokens.Count();
  if (count < 2)
    return;
  int w = count - 1;
  // the word n places after the one being read
  auto following = [&](int n) { return w + n - 1 < count ? FTokens[w + n - 1] : nullptr; };
  for (int k = count - 2; k >= 0; --k) {
    TExprWord* word = FTokens[k];
    if (word->VarType() != vtString) {
      FTokens.Put(--w, word);
      continue;
    }
    TExprWord* right = following(2);
    if (right && right->VarType() != vtString)
      right = nullptr;
    if (auto* templ = k >= 2 ? dynamic_cast<TSimpleStringFunction*>(FTokens[k - 2]) : nullptr) {
      // f ( s1 , s2 ) or f ( s1 )
      const int used = right ? 3 : 1;
      if (w + used > count)
        RaiseSyntaxError();
      w += used;
      FTokens.Put(--w, MakeStringFunction(*templ, word, right));
      k -= 2;
      continue;
    }
    if (!right) {
      FTokens.Put(--w, word);
      continue;
    }
    const std::string oper = following(1)->Name();
    w += 2;
    FTokens.Put(--w, AddConstant(std::make_unique<TLogicalStringOper>(oper, word, right)));
  }
  FTokens.Erase(0, w);
}

TExprWord* TExprCompiler::MakeStringFunction(const TSimpleStringFunction& ATemplate,
                                             TExprWord* ALeft, TExprWord* ARight) {
  std::unique_ptr<TExprWord> made;
  if (ATemplate.CanVary())
    made = std::make_unique<TVaryingStringFunction>(ATemplate.Name(), ATemplate.Description(),
                                                    ATemplate.StringFunc(), ALeft, ARight);
  else
    made = std::make_unique<TSimpleStringFunction>(ATemplate.Name(), ATemplate.Description(),
                                                   ATemplate.StringFunc(), ALeft, ARight);
  return AddConstant(std::move(made));
}
