// Compiling steps 4 and 5: the operator tree and its operand check.
#include "expr/compiler.h"

#include "expr/parser.h"

#include <algorithm>

TExpressionRec* TExprCompiler::NewRec() {
  FTree.push_back(std::make_unique<TExpressionRec>());
  return FTree.back().get();
}

void TExprCompiler::RaiseSyntaxError() const {
  throw EParserException(MathError + "Syntax error in expression " + FText);
}

TExpressionRec* TExprCompiler::BuildLeaf(TExprWord* AWord) {
  TExpressionRec* rec = NewRec();
  rec->ExprWord = AWord;
  rec->Oper = AWord->DoubleFunc();
  if (AWord->isVariable())
    rec->Args[0] = AWord->AsPointer();
  return rec;
}

// The argument list from the "(" at AOpen: groups split at separators of depth one, each
// built into the next slot. Returns the position of the closing bracket.
int TExprCompiler::BuildArguments(TExpressionRec* ARec, int AOpen, int Hi, int Nesting,
                                  int& Depth) {
  const int close = FTokens.MatchingBracket(AOpen, Hi);
  if (close < 0)
    RaiseSyntaxError();
  int slot = 0;
  int groupStart = AOpen + 1;
  for (int j = AOpen + 1; j <= close; ++j) {
    // the list is balanced inside the pair, so an inner group is stepped over whole
    if (j < close && FTokens.IsLeftBracket(j)) {
      j = FTokens.MatchingBracket(j, close);
      continue;
    }
    if (j < close && !FTokens.IsComma(j))
      continue;
    if (slot >= MaxArg)
      throw EParserException(MathError + ARec->ExprWord->Name() + " has more than 10 arguments");
    if (j > groupStart) {
      int d = 0;
      ARec->ArgList[slot] = Build(groupStart, j, Nesting + 1, d);
      Depth = std::max(Depth, d + 1);
    }
    ++slot;
    groupStart = j + 1;
  }
  ARec->NArgs = slot;
  return close;
}

// A sign or "not" that opens an operand belongs to it however loosely it binds, so 2^-x is
// 2^(-x) while -x^2 is -(x^2).
int TExprCompiler::SkipPrefixOpers(int p, int Hi) const {
  while (p < Hi && FTokens[p]->IsOper() && FTokens[p]->NFunctionArg() == 1)
    ++p;
  return p;
}

// Build: links of operators and functions from left to right; each link takes the previous
// one as its left operand and, as right operand, everything up to the next operator that
// binds as loosely or looser.
TExpressionRec* TExprCompiler::Build(int Lo, int Hi, int Nesting, int& Depth) {
  if (Nesting > MaxNesting)
    throw EParserException(MathError + "Expression is nested too deeply");
  FTokens.EraseExtraBrackets(Lo, Hi);
  Depth = 1;
  if (Hi - Lo == 1)
    return BuildLeaf(FTokens[Lo]);
  TExpressionRec* previous = nullptr;
  int start = Lo;
  do {
    TExpressionRec* rec = NewRec();
    int slot = 0;
    if (previous) {
      rec->ArgList[0] = previous;
      slot = 1;
      ++Depth; // a left-deep chain of links grows one level per link
    }
    int a = FTokens.NextOper(start, Hi);
    if (a == Hi)
      RaiseSyntaxError();
    TExprWord* w = FTokens[a];
    if (w->NFunctionArg() <= 0)
      throw EParserException(MathError + "Can not find operand/function");
    rec->ExprWord = w;
    rec->Oper = w->DoubleFunc();
    if (w->IsOper()) {
      if (a > start) {
        int d = 0;
        rec->ArgList[slot++] = Build(start, a, Nesting + 1, d);
        Depth = std::max(Depth, d + 1);
      }
    } else {
      // a function after a finished operand would silently drop that operand
      if (previous)
        throw EParserException(MathError + "Missing operator before function " + w->Name());
      if (a + 1 < Hi && !FTokens.IsLeftBracket(a + 1))
        throw EParserException(MathError + "function " + w->Name() + " needs an argument list");
      if (a + 1 < Hi)
        a = BuildArguments(rec, a + 1, Hi, Nesting, Depth);
      slot = rec->NArgs;
    }
    int stop = Hi;
    for (int p = SkipPrefixOpers(a + 1, Hi); p < Hi;) {
      int q = FTokens.NextOper(p, Hi);
      if (q == Hi || FTokens[q]->OperPrec() >= w->OperPrec()) {
        stop = q;
        break;
      }
      p = SkipPrefixOpers(q + 1, Hi);
    }
    if (stop > a + 1) {
      if (slot >= MaxArg)
        throw EParserException(MathError + w->Name() + " has more than 10 arguments");
      int d = 0;
      rec->ArgList[slot++] = Build(a + 1, stop, Nesting + 1, d);
      Depth = std::max(Depth, d + 1);
    }
    rec->NArgs = std::max(rec->NArgs, slot);
    if (Depth > MaxTreeDepth)
      throw EParserException(MathError + "Expression is nested too deeply");
    previous = rec;
    start = std::max(stop, a + 1);
  } while (start < Hi);
  return previous;
}

// CheckOperands: the first NFunctionArg slots of every record hold an operand.
void TExprCompiler::CheckOperands(const TExpressionRec* ARec, const TExpressionRec* ARoot) const {
  const int n = ARec->ExprWord->NFunctionArg();
  for (int j = 0; j < n; ++j) {
    if (!ARec->ArgList[j])
      throw EParserException(MathError + ARoot->ExprWord->Name() +
                             "Syntax error: function or operand has too few arguments");
    CheckOperands(ARec->ArgList[j], ARoot);
  }
}
