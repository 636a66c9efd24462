// Compiling steps 6 and 7, and the whole compile.
#include "expr/compiled_chain.h"
#include "expr/compiler.h"
#include "expr/parser.h"
#include "expr/routines.h"

namespace {

bool IsVariableLeaf(const TExpressionRec* ARec) {
  return ARec->ExprWord->isVariable();
}

// Words that nothing can evaluate, and strings read as numbers, are left for evaluation to
// report, never computed while folding.
bool CannotFold(const TExpressionRec* ARec) {
  if (IsVariableLeaf(ARec))
    return ARec->Args[0] == nullptr;
  return ARec->Oper == nullptr;
}

int CountRecords(const TExpressionRec* ARec) {
  int count = 0;
  const int n = ARec->ExprWord->NFunctionArg();
  for (int j = 0; j < n; ++j)
    count += CountRecords(ARec->ArgList[j]);
  if (!IsVariableLeaf(ARec) || !ARec->Args[0])
    ++count;
  return count;
}

struct TChainWriter {
  TCompiledChain& Chain;

  TExpressionRec* Append(const TExpressionRec* ARec) {
    TExpressionRec& out = Chain.Records[Chain.Count];
    if (Chain.Count > 0)
      Chain.Records[Chain.Count - 1].Next = &out;
    ++Chain.Count;
    out.ExprWord = ARec->ExprWord;
    out.Oper = ARec->Oper ? ARec->Oper : FuncNotEvaluable;
    return &out;
  }

  // Post-order: the operands first, then the record; returns the address of its value.
  double* Emit(const TExpressionRec* ARec) {
    double* args[MaxArg] = {};
    const int n = ARec->ExprWord->NFunctionArg();
    for (int j = 0; j < n; ++j)
      args[j] = Emit(ARec->ArgList[j]);
    if (IsVariableLeaf(ARec)) {
      if (ARec->Args[0])
        return ARec->Args[0];
      TExpressionRec* out = Append(ARec);
      out->Oper = FuncStringAsNumber;
      return &out->Res;
    }
    TExpressionRec* out = Append(ARec);
    out->NArgs = n;
    for (int j = 0; j < n; ++j)
      out->Args[j] = args[j];
    return &out->Res;
  }
};

} // namespace

TExprCompiler::TExprCompiler(TCustomExpressionParser& AParser, const std::string& AText)
    : FParser(AParser), FText(AText) {}

TExprCompiler::~TExprCompiler() = default;

TExprWord* TExprCompiler::AddConstant(std::unique_ptr<TExprWord> AWord) {
  TExprWord* word = AWord.get();
  FParser.ConstantsList.Add(AWord.release());
  return word;
}

// Each sub-tree is asked once, not once per record above it.
bool TExprCompiler::MarkVarying(const TExpressionRec* ARec) {
  bool varies = ARec->ExprWord->CanVary() || CannotFold(ARec);
  const int n = ARec->ExprWord->NFunctionArg();
  for (int j = 0; j < n; ++j)
    varies = MarkVarying(ARec->ArgList[j]) || varies;
  if (varies)
    FVarying.insert(ARec);
  return varies;
}

// Fold: a sub-tree that cannot vary is evaluated once and replaced by a constant.
TExpressionRec* TExprCompiler::Fold(TExpressionRec* ARec) {
  if (FVarying.contains(ARec)) {
    const int n = ARec->ExprWord->NFunctionArg();
    for (int j = 0; j < n; ++j)
      ARec->ArgList[j] = Fold(ARec->ArgList[j]);
    return ARec;
  }
  if (IsVariableLeaf(ARec))
    return ARec;
  std::unique_ptr<TCompiledChain> chain = Linearise(ARec);
  for (TExpressionRec* r = chain->First(); r; r = r->Next)
    r->Oper(r);
  const double value = chain->Last()->Res;
  std::unique_ptr<TExprWord> constant;
  if (ARec->ExprWord->VarType() == vtBoolean)
    constant = std::make_unique<TBooleanConstant>("", value);
  else
    constant = TDoubleConstant::CreateAsDouble("", value);
  return BuildLeaf(AddConstant(std::move(constant)));
}

// Linearise: variable leaves vanish into the operand addresses of their consumers.
std::unique_ptr<TCompiledChain> TExprCompiler::Linearise(TExpressionRec* ARoot) const {
  auto chain = std::make_unique<TCompiledChain>();
  const int count = std::max(CountRecords(ARoot), 1);
  chain->Records = std::make_unique<TExpressionRec[]>(count);
  TChainWriter writer{*chain};
  if (IsVariableLeaf(ARoot) && ARoot->Args[0]) {
    TExpressionRec* out = writer.Append(ARoot);
    out->NArgs = 1;
    out->Args[0] = ARoot->Args[0];
    return chain;
  }
  writer.Emit(ARoot);
  return chain;
}

// Compile: steps 1 to 7; the tree records die with the compiler whatever happens.
std::unique_ptr<TCompiledChain> TExprCompiler::Compile() {
  Tokenize();
  CheckAndRewrite();
  CombineStrings();
  FTokens.PairBrackets();
  int depth = 0;
  TExpressionRec* root = Build(0, FTokens.Count(), 0, depth);
  CheckOperands(root, root);
  if (FParser.FOptimize) {
    MarkVarying(root);
    root = Fold(root);
  }
  return Linearise(root);
}
