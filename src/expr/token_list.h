#pragma once
// The words of one expression in text order; the list never owns them.
#include "expr/collections.h"

#include <vector>

class TExprWord;

class TExprCollection : public TNoOwnerCollection<TExprWord> {
public:
  using TNoOwnerCollection::TNoOwnerCollection;

  // Generated functions must be followed by "(", and brackets must balance in number.
  void Check() const;
  // Pairs every bracket with its partner once, so that the three operations below step over a
  // bracketed group at once. Call it again after the list changes.
  void PairBrackets();
  // Strips brackets that enclose the whole range [Lo, Hi).
  void EraseExtraBrackets(int& Lo, int& Hi) const;
  // The first word in [IStart, IEnd) at bracket depth zero that takes operands, or IEnd.
  int NextOper(int IStart, int IEnd) const;
  // The ")" that closes the "(" at AOpen, or -1 when none does before IEnd.
  int MatchingBracket(int AOpen, int IEnd) const;

  bool IsLeftBracket(int Index) const;
  bool IsRightBracket(int Index) const;
  bool IsComma(int Index) const;
  // Removes the words from AFirst up to but not including ALast.
  void Erase(int AFirst, int ALast);

private:
  // For each bracket the position of its partner, -1 when it has none.
  std::vector<int> FPartner;
};
