#pragma once
// Turns the text of one expression into a compiled chain, step by step. Internal to the parser.
#include "expr/token_list.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TCustomExpressionParser;
class TExprWord;
class TFreshWords;
class TSimpleStringFunction;
struct TExpressionRec;
struct TCompiledChain;

class TExprCompiler {
public:
  TExprCompiler(TCustomExpressionParser& AParser, const std::string& AText);
  ~TExprCompiler();

  std::unique_ptr<TCompiledChain> Compile();
  // Step 1: the token list of the text; unknown names become generated words.
  void Tokenize();

  // Deeper nesting than this is refused rather than risking the stack.
  static constexpr int MaxNesting = 200;
  static constexpr int MaxTreeDepth = 10000;

private:
  void ReadTokens(TFreshWords& AFresh);
  // Step 2: Check, then signs, "not" runs, neighbour rules and integer powers. The words
  // already written end at w; r is the position being read. Each returns where to read next or
  // the word to write.
  void CheckAndRewrite();
  int RewriteSigns(int w, int r);
  int RewriteNots(int w, int r);
  TExprWord* CheckNeighbours(int w, int r) const;
  bool IsSignOperandPosition(int w) const;
  bool IsNotOperandPosition(int w) const;
  // Step 3: string literals with string functions and string operators.
  void CombineStrings();
  TExprWord* MakeStringFunction(const TSimpleStringFunction& ATemplate, TExprWord* ALeft,
                                TExprWord* ARight);
  // Step 4: the operator tree of the tokens [Lo, Hi).
  TExpressionRec* Build(int Lo, int Hi, int Nesting, int& Depth);
  TExpressionRec* BuildLeaf(TExprWord* AWord);
  int BuildArguments(TExpressionRec* ARec, int AOpen, int Hi, int Nesting, int& Depth);
  int SkipPrefixOpers(int p, int Hi) const;
  // Step 5: every function and operator has its operands.
  void CheckOperands(const TExpressionRec* ARec, const TExpressionRec* ARoot) const;
  // Step 6: constant sub-trees become constants.
  TExpressionRec* Fold(TExpressionRec* ARec);
  TExpressionRec* FoldOnDemand(TExpressionRec* ARec);
  // Records whose sub-tree can vary go into FVarying; returns whether ARec's can.
  bool MarkVarying(const TExpressionRec* ARec);
  // Step 7: the post-order chain of the tree.
  std::unique_ptr<TCompiledChain> Linearise(TExpressionRec* ARoot) const;

  TExpressionRec* NewRec();
  TExprWord* AddConstant(std::unique_ptr<TExprWord> AWord);
  [[noreturn]] void RaiseSyntaxError() const;

  TCustomExpressionParser& FParser;
  std::string FText;
  TExprCollection FTokens{16};
  std::vector<std::unique_ptr<TExpressionRec>> FTree;
  std::unordered_set<const TExpressionRec*> FVarying;
};
