#pragma once
// Turns the text of one expression into a compiled chain, step by step. Internal to the parser.
#include "expr/token_list.h"

#include <memory>
#include <string>
#include <vector>

class TCustomExpressionParser;
class TExprWord;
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
  // Step 2: Check, then signs, "not" runs, neighbour rules and integer powers.
  void CheckAndRewrite();
  void RewriteSigns(int i);
  void RewriteNots(int i);
  void CheckNeighbours(int i);
  bool IsSignOperandPosition(int i) const;
  bool IsNotOperandPosition(int i) const;
  // Step 3: string literals with string functions and string operators.
  void CombineStrings();
  // Step 4: the operator tree of the tokens [Lo, Hi).
  TExpressionRec* Build(int Lo, int Hi, int Nesting, int& Depth);
  TExpressionRec* BuildLeaf(TExprWord* AWord);
  int BuildArguments(TExpressionRec* ARec, int AOpen, int Hi, int Nesting, int& Depth);
  // Step 5: every function and operator has its operands.
  void CheckOperands(const TExpressionRec* ARec, const TExpressionRec* ARoot) const;
  // Step 6: constant sub-trees become constants.
  TExpressionRec* Fold(TExpressionRec* ARec);
  bool SubtreeCanVary(const TExpressionRec* ARec) const;
  // Step 7: the post-order chain of the tree.
  std::unique_ptr<TCompiledChain> Linearise(TExpressionRec* ARoot) const;

  TExpressionRec* NewRec();
  TExprWord* AddConstant(std::unique_ptr<TExprWord> AWord);
  [[noreturn]] void RaiseSyntaxError() const;

  TCustomExpressionParser& FParser;
  std::string FText;
  TExprCollection FTokens{16};
  std::vector<std::unique_ptr<TExpressionRec>> FTree;
};
