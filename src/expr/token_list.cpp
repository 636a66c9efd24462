#include "expr/token_list.h"

#include "expr/expr_error.h"
#include "expr/expr_word.h"

#include <typeinfo>

bool TExprCollection::IsLeftBracket(int Index) const {
  return FItems[Index]->VarType() == vtLeftBracket;
}

bool TExprCollection::IsRightBracket(int Index) const {
  return FItems[Index]->VarType() == vtRightBracket;
}

bool TExprCollection::IsComma(int Index) const {
  return FItems[Index]->VarType() == vtComma;
}

void TExprCollection::Erase(int AFirst, int ALast) {
  FItems.erase(FItems.begin() + AFirst, FItems.begin() + ALast);
}

// Check: a generated function stands before "(", and the brackets balance in number.
void TExprCollection::Check() const {
  int balance = 0;
  for (int i = 0; i < Count(); ++i) {
    if (typeid(*FItems[i]) == typeid(TGeneratedFunction) && i + 1 < Count() &&
        !IsLeftBracket(i + 1))
      throw EParserException(MathError + "Syntax error: variable \"" + FItems[i]->Name() +
                             "\" seems also to be a function");
    if (IsLeftBracket(i))
      ++balance;
    else if (IsRightBracket(i))
      --balance;
  }
  if (balance != 0)
    throw EParserException("Unbalanced brackets");
}

void TExprCollection::PairBrackets() {
  FPartner.assign(FItems.size(), -1);
  std::vector<int> open;
  for (int j = 0; j < Count(); ++j) {
    if (IsLeftBracket(j)) {
      open.push_back(j);
    } else if (IsRightBracket(j) && !open.empty()) {
      FPartner[j] = open.back();
      FPartner[open.back()] = j;
      open.pop_back();
    }
  }
}

int TExprCollection::MatchingBracket(int AOpen, int IEnd) const {
  const int close = FPartner[AOpen];
  return close < IEnd ? close : -1;
}

// EraseExtraBrackets: while the first "(" is closed by the last token, both go.
void TExprCollection::EraseExtraBrackets(int& Lo, int& Hi) const {
  while (Hi - Lo >= 2 && IsLeftBracket(Lo) && FPartner[Lo] == Hi - 1) {
    ++Lo;
    --Hi;
  }
}

// NextOper: the next word at depth zero that needs operands. A group closed inside the range
// holds nothing at depth zero unless a stray ")" took the depth below it.
int TExprCollection::NextOper(int IStart, int IEnd) const {
  int depth = 0;
  for (int j = IStart; j < IEnd; ++j) {
    if (IsLeftBracket(j)) {
      if (depth >= 0 && MatchingBracket(j, IEnd) >= 0)
        j = FPartner[j];
      else
        ++depth;
    } else if (IsRightBracket(j)) {
      --depth;
    } else if (depth == 0 && FItems[j]->NFunctionArg() > 0) {
      return j;
    }
  }
  return IEnd;
}
